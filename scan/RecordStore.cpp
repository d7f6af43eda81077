// The engine's record store: the owning file list, the folder list, their indexes by
// record number, and the engine's empty-store construction and destruction.
//
// Index arrays are sized by record number, and record numbers of a table come from the
// disk: numbers at or above FRecNoLimit are never indexed, so a damaged number can not
// make an index array grow without bound.
#include <algorithm>

#include "platform/DebugLog.h"
#include "platform/HugePageChunk.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan {

using platform::DebugLog;

TNTFS_FILES::TNTFS_FILES() = default;

TNTFS_FILES::~TNTFS_FILES() {
  // The engine's own records first: then the store may hold every slot of the pool
  // and go in bulk.
  FreeMFTRecordData(&FMFT);
  FreeMFTRecordData(&FMFT_UPCASE);
  FreeAllRecords();
  // The last engine to go hands the records' memory back to the system.
  detail::ReturnRecordPoolMemory();
}

void TNTFS_FILES::GrowIndex(std::vector<std::int32_t>& index, std::uint64_t recNo) {
  // Room for the number and the next 10,000, so that sequential numbering grows the
  // array rarely; never past the limit.
  const std::uint64_t wanted = std::min<std::uint64_t>(recNo + 10000, std::max(FRecNoLimit, recNo + 1));
  index.resize(static_cast<std::size_t>(wanted), 0);
}

bool TNTFS_FILES::AddToFileList(PMFT_RECORD record) {
  const std::uint64_t recNo = record->RecNo;
  const bool indexable = recNo < FRecNoLimit;
  if (indexable && FFileListIndex.size() <= recNo) GrowIndex(FFileListIndex, recNo);
  FFileList.push_back(record);
  FFileListCount.store(static_cast<std::int64_t>(FFileList.size()), std::memory_order_relaxed);
  if (!indexable || record->BaseFileRec != 0 || FFileListIndex[recNo] != 0) return false;
  FFileListIndex[recNo] = static_cast<std::int32_t>(FFileList.size());
  return true;
}

void TNTFS_FILES::AddToDirList(PMFT_RECORD record) {
  const std::uint64_t recNo = record->RecNo;
  const bool indexable = recNo < FRecNoLimit;
  if (indexable && FDirListIndex.size() <= recNo) GrowIndex(FDirListIndex, recNo);
  FDirList.push_back(record);
  FDirListCount.store(static_cast<std::int64_t>(FDirList.size()), std::memory_order_relaxed);
  if (indexable && FDirListIndex[recNo] == 0) FDirListIndex[recNo] = static_cast<std::int32_t>(FDirList.size());
}

void TNTFS_FILES::AppendUnindexed(PMFT_RECORD record, bool folder) {
  FFileList.push_back(record);
  if (folder) {
    try {
      FDirList.push_back(record);
    } catch (...) {
      FFileList.pop_back();
      throw;
    }
    FDirListCount.store(static_cast<std::int64_t>(FDirList.size()), std::memory_order_relaxed);
  }
  FFileListCount.store(static_cast<std::int64_t>(FFileList.size()), std::memory_order_relaxed);
}

namespace {

// Room for count entries, on huge pages where the kernel has them: these lists take a
// few bytes a record and are filled in one sweep, where every ordinary page would cost
// a fault of its own (and, under a hypervisor that shadows page tables, a trap to the
// host besides).
template <class T>
void ReserveOnHugePages(std::vector<T>& list, std::size_t count) {
  list.reserve(count);
  platform::AdviseHugePages(list.data(), list.capacity() * sizeof(T));
}

void ZeroedOnHugePages(std::vector<std::int32_t>& list, std::size_t count) {
  list.clear();
  ReserveOnHugePages(list, count);
  list.resize(count);
}

}  // namespace

void TNTFS_FILES::PresizeForTable(std::uint64_t records) {
  // Further names of hard-linked files add records beyond the table's count. A list
  // that outgrows its room near the end of a pass would be copied whole, old and new
  // resident at once at the pass's peak; room that is never used costs no memory,
  // since pages untouched are never resident.
  ReserveOnHugePages(FFileList, static_cast<std::size_t>(records + records / 16 + 1024));
  ZeroedOnHugePages(FFileListIndex, static_cast<std::size_t>(records));
  ZeroedOnHugePages(FDirListIndex, static_cast<std::size_t>(records));
}

std::int32_t TNTFS_FILES::FindFileListIndex(std::uint64_t recNo) const {
  return recNo < FFileListIndex.size() ? FFileListIndex[recNo] - 1 : -1;
}

PMFT_RECORD TNTFS_FILES::IndexedFileEntry(std::uint64_t recNo) const {
  const std::int32_t position = FindFileListIndex(recNo);
  return position >= 0 && static_cast<std::size_t>(position) < FFileList.size() ? FFileList[position] : nullptr;
}

std::int32_t TNTFS_FILES::SearchDirRec(std::uint64_t recno) const {
  return recno < FDirListIndex.size() ? FDirListIndex[recno] - 1 : -1;
}

std::vector<PMFT_RECORD> TNTFS_FILES::Roots() const {
  std::vector<PMFT_RECORD> roots;
  for (const PMFT_RECORD record : FFileList) {
    if (record != nullptr && (record->ParentMFTRec == nullptr || record->ParentMFTRec == record)) roots.push_back(record);
  }
  return roots;
}

void TNTFS_FILES::SetErrorMessage(std::string_view message) {
  std::size_t length = message.size();
  if (length > 255) {
    length = 255;
    // Never cut inside a UTF-8 sequence: step back over continuation bytes.
    while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80) --length;
  }
  ErrorMEssage = platform::TMessageText(std::string(message.substr(0, length)));
}

void TNTFS_FILES::SetErrorMessage(platform::TMessageText message) { ErrorMEssage = std::move(message); }

void TNTFS_FILES::AddWarning(platform::TMessageText message) {
  DebugLog("Warning: " + message.English());
  Warnings.push_back(std::move(message));
}

}  // namespace veltrum::scan
