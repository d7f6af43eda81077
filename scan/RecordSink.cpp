// The record sink's steps: numbering, linking to the parent, adding to the file and
// folder lists with their indexes, progress and unread marks.
#include "scan/RecordSink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/HugePageChunk.h"
#include "platform/Process.h"
#include "scan/detail/FolderSums.h"
#include "scan/detail/Shares.h"

namespace veltrum::scan {
namespace {

// Writing a number and links reaches into every record, each a cache miss on memory
// another core may have written: shared among threads above this many records.
constexpr std::size_t kRecordsPerNumberingThread = std::size_t(1) << 16;
constexpr unsigned kMostNumberingThreads = 8;

// Grows an index to size slots, the new ones 0. A scan of a million entries adds
// megabytes of fresh slots at once, after its walk, when nothing else runs: their pages
// are faulted in by threads side by side first, so that the zeroing on this thread
// stops at none of them. The room taken is what resize alone would take.
void GrowIndex(std::vector<std::int32_t>& index, std::size_t size, unsigned threads) {
  if (index.size() >= size) return;
  if (index.capacity() < size) index.reserve(std::max(size, 2 * index.size()));
  const std::span<std::byte> fresh =
      platform::WholePagesIn(index.data() + index.size(), (size - index.size()) * sizeof(std::int32_t));
  const std::size_t page = platform::PageSize();
  const std::size_t pages = fresh.size() / page;
  if (pages > 0) {
    detail::RunInShares(pages, std::min<std::size_t>(threads, pages), [&](unsigned, std::size_t first, std::size_t end) {
      platform::PrefaultForWriting(fresh.data() + first * page, (end - first) * page);
    });
  }
  index.resize(size, 0);
}

void Link(TMFT_RECORD& record, PMFT_RECORD parent) {
  record.ParentMFTRec = parent;
  record.ParentRec = parent ? parent->RecNo : 0;
}

}  // namespace

PMFT_RECORD RecordSink::AddRoot(std::u16string_view name, double modified) {
  return AddRoot(std::span<const std::u16string_view>(&name, 1), modified);
}

PMFT_RECORD RecordSink::AddRoot(std::span<const std::u16string_view> pathParts, double modified) {
  NumberAppended();
  PMFT_RECORD above = nullptr;
  for (std::size_t i = 0; i + 1 < pathParts.size(); ++i) {
    PMFT_RECORD part = NewMFTRecord();
    SetRecordName(*part, pathParts[i]);
    above = AddFolderRecord(part, kRootFolderRecNo + 1 + i, above);
  }
  PMFT_RECORD root = NewMFTRecord();
  root->ModifiedDate = modified;
  SetRecordName(*root, pathParts.back());
  return AddFolderRecord(root, kRootFolderRecNo, above);
}

PMFT_RECORD RecordSink::AddFolder(PMFT_RECORD record, PMFT_RECORD parent) {
  NumberAppended();
  return AddFolderRecord(record, nextRecNo_++, parent);
}

PMFT_RECORD RecordSink::AddFile(PMFT_RECORD record, PMFT_RECORD parent) {
  NumberAppended();
  record->RecNo = nextRecNo_++;
  Link(*record, parent);
  engine_.AddToFileList(record);
  return record;
}

PMFT_RECORD RecordSink::AddFolderRecord(PMFT_RECORD record, std::uint64_t recNo, PMFT_RECORD parent) {
  record->RecNo = recNo;
  record->FileRecFlags |= kRecordIsFolder;
  Link(*record, parent);
  engine_.AddToFileList(record);
  engine_.AddToDirList(record);
  return record;
}

void RecordSink::StartAppending() {
  firstAppended_ = engine_.FFileList.size();
  firstAppendedFolder_ = engine_.FDirList.size();
  firstAppendedRecNo_ = nextRecNo_;
}

std::uint64_t RecordSink::RecNoAt(std::size_t position) const {
  return position >= firstAppended_ ? firstAppendedRecNo_ + (position - firstAppended_)
                                    : engine_.FFileList[position]->RecNo;
}

// Each record is written by one thread, and the numbers follow from the positions, so
// any number of threads gives the same records.
void RecordSink::NumberAppended() {
  const bool numbered = std::exchange(numberedByCaller_, false);
  const std::size_t appended = numbered ? engine_.FFileList.size() - firstAppended_ : parents_.size();
  if (appended == 0) return;
  std::vector<PMFT_RECORD>& files = engine_.FFileList;
  const std::uint64_t limit = engine_.FRecNoLimit;
  const std::uint64_t wanted = std::min<std::uint64_t>(firstAppendedRecNo_ + appended, limit);
  const unsigned threads = detail::ShareThreads(appended, kRecordsPerNumberingThread, kMostNumberingThreads);
  for (std::vector<std::int32_t>* index : {&engine_.FFileListIndex, &engine_.FDirListIndex}) {
    GrowIndex(*index, static_cast<std::size_t>(wanted), threads);
  }
  detail::RunInShares(appended, threads, [&](unsigned, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const std::size_t position = firstAppended_ + k;
      const std::uint64_t recNo = firstAppendedRecNo_ + k;
      if (!numbered) {
        TMFT_RECORD& record = *files[position];
        record.RecNo = recNo;
        record.ParentRec = RecNoAt(parents_[k]);
        record.ParentMFTRec = files[parents_[k]];
      }
      if (recNo < limit && engine_.FFileListIndex[recNo] == 0)
        engine_.FFileListIndex[recNo] = static_cast<std::int32_t>(position + 1);
    }
  });
  for (std::size_t j = 0; j < folderPositions_.size(); ++j) {
    const std::uint64_t recNo = RecNoAt(folderPositions_[j]);
    if (recNo < limit && engine_.FDirListIndex[recNo] == 0)
      engine_.FDirListIndex[recNo] = static_cast<std::int32_t>(firstAppendedFolder_ + j + 1);
  }
  nextRecNo_ = firstAppendedRecNo_ + appended;
  std::vector<std::uint32_t>().swap(parents_);
  std::vector<std::uint32_t>().swap(folderPositions_);
}

void RecordSink::ReportProgress() { ReportProgress(static_cast<int>(std::trunc(done_ * 100.0))); }

void RecordSink::ReportProgress(int percent) {
  if (engine_.OnProgress) engine_.OnProgress(engine_.index, percent, files_, folders_);
}

void RecordSink::ApplyUnreadMarks() {
  std::vector<PMFT_RECORD> folders;
  folders.reserve(unread_.size());
  for (const std::uint32_t position : unread_) {
    PMFT_RECORD folder = engine_.FFileList[position];
    folder->FileFlags |= kRecordNotRead;
    engine_.UnreadFolders.push_back(GetFullPath(folder));
    folders.push_back(folder);
  }
  unread_.clear();
  detail::MarkHoldersOfUnread(folders);
}

}  // namespace veltrum::scan
