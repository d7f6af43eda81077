// Decodes raw NTFS file records into TMFT_RECORDs, step by step: the record's header
// (signature, update-sequence fix-ups, in use), whether it is a base record or an
// extension record (one that holds attributes of a base record stored elsewhere), the
// walk over its attributes (their values: scan/detail/AttributeValues.h, the names:
// scan/detail/RecordNames.h), and the checks of what the walk found: the record's kind,
// the accounts it keeps of other records, the allocation an extension record gives its
// base. Extension records whose base record comes later in the table wait for the
// second pass, ProcessOutOfSequenceRecords.
//
// Records come from disks and dump files that may be damaged or crafted. Every read
// goes through RecordBytes, which refuses anything outside the record (and outside the
// attribute it belongs to), every loop advances by a positive step inside the record,
// and nothing is allocated by a size read from the record beyond the record's own size.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/NtfsVolume.h"
#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/AttributeValues.h"
#include "scan/detail/RecordBits.h"
#include "scan/detail/RecordBytes.h"
#include "scan/detail/RecordNames.h"

namespace veltrum::scan {

using platform::DebugLog;
using detail::RecordBytes;
namespace {

// A record flag besides in use and folder: the record holds a view index ($Secure,
// $Quota, ...), which is neither a folder nor a file with data.
constexpr std::uint16_t kRecordIsViewIndex = 0x0008;

// Where a record's header disagrees with the record it heads, why (nil when it agrees):
// it takes the whole record, it uses no more of it than that and all that its
// attributes take up to their end marker (attributesEnd, 0 when the walk found none),
// and, where the header has room for its own number (its update-sequence array begins
// after it), that number is the record's place in the table.
const char* HeaderDamage(const RecordBytes& bytes, std::uint64_t recNo, std::uint64_t attributesEnd) {
  constexpr std::uint64_t kRecordNumberField = 0x2C;
  const std::uint64_t bytesInUse = bytes.U32(0x18);
  if (bytes.U32(0x1C) != bytes.Size()) return "its header gives it another size than the table's records have";
  if (bytesInUse > bytes.Size()) return "its header says it uses more bytes than the record holds";
  if (attributesEnd > bytesInUse) return "its attributes reach beyond the bytes its header says are in use";
  if (bytes.U16(0x04) >= kRecordNumberField + 4 && bytes.U32(kRecordNumberField) != std::uint32_t(recNo))
    return "its header names another record";
  return nullptr;
}

}  // namespace

PMFT_RECORD TNTFS_FILES::LookupBaseRecord(std::uint64_t baseNumber) const {
  if (const auto it = FIndexFileList.find(baseNumber); it != FIndexFileList.end()) return it->second;
  // The entry indexed under the number is the file's own, placed first: the one counted.
  // Its further names may wait in FExFileList under the same number, and what an
  // extension record holds goes to the file, not to one of its names.
  if (const PMFT_RECORD entry = IndexedFileEntry(baseNumber)) return entry;
  const auto it = FExFileList.find(baseNumber);
  return it != FExFileList.end() ? it->second : nullptr;
}

void TNTFS_FILES::NoteDamagedRecord(std::uint64_t recNo, std::string_view why) {
  DebugLog("Damaged MFT record " + std::to_string(recNo) + ": " + std::string(why));
  FDamagedRecordNos.push_back(recNo);
}

const std::vector<std::uint64_t>& TNTFS_FILES::DamagedRecords() {
  std::sort(FDamagedRecordNos.begin(), FDamagedRecordNos.end());
  FDamagedRecordNos.erase(std::unique(FDamagedRecordNos.begin(), FDamagedRecordNos.end()), FDamagedRecordNos.end());
  return FDamagedRecordNos;
}

bool TNTFS_FILES::IsBaseRecord(std::uint64_t n) const { return detail::TestRecordBit(FBaseRecordMarks, n); }

void TNTFS_FILES::MarkRecordBeyond(std::vector<std::uint64_t>& marks, std::uint64_t n) const {
  if (n < FRecNoLimit) detail::SetRecordBit(marks, n);
}

void TNTFS_FILES::CheckBaseReference(TMFT_RECORD& target, std::uint64_t recNo, bool outOfSequencePass) {
  if (target.BaseFileRec == 0) {
    MarkRecord(FBaseRecordMarks, recNo);
    return;
  }
  // Records come in table order: a base record before this one has been decoded, one
  // after it (the second pass) when the pass reached it; none lies beyond the table.
  // A record read as a base record of its own is no base for others.
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  const bool known = !outOfSequencePass || baseNumber < FBaseRecordsKnownBelow || baseNumber >= FRecNoLimit;
  if (!known || IsBaseRecord(baseNumber)) return;
  NoteDamagedRecord(recNo, "its base record reference names no base record");
  target.BaseFileRec = 0;
  MarkRecord(FReadAsBaseMarks, recNo);
}

bool TNTFS_FILES::AcceptRecordHeader(std::span<std::uint8_t> raw, TMFT_RECORD& target, std::uint64_t recNo,
                                     bool outOfSequencePass, bool alreadyFixedUp) {
  const RecordBytes bytes(raw);
  if (raw.size() < 0x30) return false;
  if (std::memcmp(raw.data(), "FILE", 4) != 0) {
    // A record of zeros was never written; whether it should have been, the table's
    // bitmap tells when the pass is reconciled.
    if (std::memcmp(raw.data(), "\0\0\0\0", 4) == 0)
      MarkRecord(FZeroRecordMarks, recNo);
    else
      NoteDamagedRecord(recNo, "it does not begin with FILE");
    return false;
  }
  if (!alreadyFixedUp && !outOfSequencePass && !platform::ApplyNtfsFixups(raw)) {
    NoteDamagedRecord(recNo, "its update sequence does not match");
    return false;
  }
  target.RecNo = recNo;
  target.BaseFileRec = bytes.U64(0x20);
  target.FileRecFlags = bytes.U16(0x16);
  if ((target.FileRecFlags & kRecordInUse) == 0) return false;
  // The table's own record holds the table: it is nobody's extension.
  if (recNo == 0 && target.BaseFileRec != 0) {
    NoteDamagedRecord(recNo, "the table's own record names a base record");
    target.BaseFileRec = 0;
  }
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;

  if (!outOfSequencePass && baseNumber > recNo) {
    FOOSFileList.push_back({recNo, std::vector<std::uint8_t>(raw.begin(), raw.end())});
    FOOSFileListCount.store(static_cast<std::int64_t>(FOOSFileList.size()), std::memory_order_relaxed);
    return false;
  }
  CheckBaseReference(target, recNo, outOfSequencePass);
  return true;
}

void TNTFS_FILES::AddExtensionAllocation(TMFT_RECORD& target, PMFT_RECORD base, bool outOfSequencePass) {
  if (target.BaseFileRec != 0) {
    target.IndexMe = true;
    if (base != nullptr) {
      base->TotDataRunClusters += target.TotDataRunClusters;
      base->AllocSize += target.AllocSize;
    }
  } else if (target.NumAttrib > 0 && target.AttribList != nullptr) {
    for (const TATTRIB_RECORD& entry : *target.AttribList) {
      const std::uint64_t holder = entry.FileRef & kRecordNumberMask;
      if (entry.AttribType != detail::kData || holder == target.RecNo) continue;
      target.IndexMe = true;
      if (holder < target.RecNo || outOfSequencePass) {
        if (const auto it = FIndexFileList.find(holder); it != FIndexFileList.end() && it->second != &target) {
          target.TotDataRunClusters += it->second->TotDataRunClusters;
          target.AllocSize += it->second->AllocSize;
        }
      }
    }
  }
}

void TNTFS_FILES::GiveBaseItsSize(const TMFT_RECORD& target, std::uint64_t baseNumber) {
  const PMFT_RECORD base = IndexedFileEntry(baseNumber);
  if (base != nullptr && base->FileSize == 0) base->FileSize = target.FileSize;
}

bool TNTFS_FILES::DecideBaseOrExtension(std::span<std::uint8_t> raw, TMFT_RECORD& target, bool outOfSequencePass) {
  const RecordBytes bytes(raw);
  const std::uint64_t recNo = target.RecNo;
  // Only a base record holds the standard information: an extension record that holds
  // it is a base record whose reference is damaged.
  if (target.BaseFileRec != 0 && detail::HoldsStandardInformation(bytes)) {
    NoteDamagedRecord(recNo, "it holds a base record's attributes but names a base record; read as a base record");
    target.BaseFileRec = 0;
    MarkRecord(FReadAsBaseMarks, recNo);
  }
  if (target.BaseFileRec == 0) return true;
  // An extension record holds a part of its file, whose kind its base record says: one
  // is never placed as a folder, whatever its flags say.
  target.FileRecFlags &= std::uint16_t(~kRecordIsFolder);
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  if (!IsBaseRecord(baseNumber)) return true;
  // An extension record answers its base record's attribute list: one the list does not
  // name holds nothing of that base (re-pointed, or left over), and gives it nothing.
  // One whose base's list lies in clusters of its own waits for the second pass, after
  // the list is read.
  const detail::TListAnswer answer = ListAnswer(baseNumber, recNo);
  if (answer == detail::TListAnswer::NotNamed) {
    NoteDamagedRecord(recNo, "its base record's attribute list does not name it");
    return false;
  }
  if (answer == detail::TListAnswer::NotKnown && FListsToReadLater && !outOfSequencePass) {
    FOOSFileList.push_back({recNo, std::vector<std::uint8_t>(raw.begin(), raw.end())});
    FOOSFileListCount.store(static_cast<std::int64_t>(FOOSFileList.size()), std::memory_order_relaxed);
    return false;
  }
  CheckSequenceNumbers(bytes, target.BaseFileRec, recNo);
  return true;
}

void TNTFS_FILES::CheckSequenceNumbers(const detail::RecordBytes& bytes, std::uint64_t baseReference,
                                       std::uint64_t recNo) {
  // A record gets a new sequence number each time it is used again: a reference with
  // another names an earlier (or a later) use of the record.
  const std::uint64_t baseNumber = baseReference & kRecordNumberMask;
  const detail::TListAccount::TSequences listed = FListAccount.Sequences(baseNumber, recNo);
  if (listed.Base && *listed.Base != std::uint16_t(baseReference >> 48))
    NoteDamagedRecord(recNo, "its base reference names another use of record " + std::to_string(baseNumber));
  if (listed.Extension && *listed.Extension != bytes.U16(0x10))
    NoteDamagedRecord(recNo, "its base record's attribute list names another use of it");
}

void TNTFS_FILES::ReadAttributeList(std::span<const std::uint8_t> raw, const detail::AttributeView& attribute,
                                    const detail::RunSettings& runSettings, TMFT_RECORD& target,
                                    TRecordContents& contents) {
  const RecordBytes bytes(raw);
  const std::uint64_t recNo = target.RecNo;
  contents.attributeList = true;
  contents.sequence = bytes.U16(0x10);  // the list names this record and its own
  if (attribute.nonResident) {
    contents.nonResidentList = raw.subspan(attribute.start, attribute.length);
    if (const char* damage = detail::NonResidentListDamage(bytes, attribute, runSettings)) {
      NoteDamagedRecord(recNo, std::string("its attribute list cannot be read: ") + damage);
      contents.listReadable = false;
    }
  } else if (!detail::TakeAttributeList(bytes, attribute, target)) {
    NoteDamagedRecord(recNo, "its attribute list runs out of its attribute");
  }
}

void TNTFS_FILES::ReadData(const detail::RecordBytes& bytes, const detail::AttributeView& attribute,
                           const detail::RunSettings& runSettings, TMFT_RECORD& target, THardLinkList& links,
                           TRecordContents& contents) {
  // A record holds its unnamed data once: another start of it is damage (told with the
  // record's kind), and the figures are the first one's.
  if (contents.unnamedStreams > 0 && detail::StartsUnnamedData(bytes, attribute)) {
    ++contents.unnamedStreams;
    return;
  }
  const detail::DataResult data = detail::TakeData(bytes, attribute, runSettings, target, links);
  if (data.segment && runSettings.mayContinue) {
    FStreamSegments.push_back(*data.segment);
    FStreamSegments.back().Base = target.BaseFileRec != 0 ? target.BaseFileRec & kRecordNumberMask : target.RecNo;
  }
  contents.decodedRuns |= data.decodedRuns;
  contents.unnamedStreams += data.unnamedStart ? 1 : 0;
  if (data.damage == nullptr) return;
  if (data.usedAllTheSame)
    NoteDamagedRecord(target.RecNo, data.damage);
  else if (contents.damage == nullptr)
    contents.damage = data.damage;
}

TNTFS_FILES::TRecordContents TNTFS_FILES::ReadAttributes(std::span<std::uint8_t> raw, TMFT_RECORD& target,
                                                         THardLinkList& links, bool keepRuns) {
  const RecordBytes bytes(raw);
  const std::uint64_t recNo = target.RecNo;
  const bool extension = target.BaseFileRec != 0;
  const std::uint64_t owner = extension ? target.BaseFileRec & kRecordNumberMask : recNo;
  detail::RunSettings runSettings{static_cast<std::uint64_t>(std::max<std::int64_t>(FVolData.TotalClusters, 0)),
                                  static_cast<std::uint64_t>(FVolData.BytesPerCluster), keepRuns, extension,
                                  &FTableClusters};
  TRecordContents contents;
  // Nothing is placed while a record is decoded: the base found now is the one its
  // allocation goes to after the walk.
  contents.base = extension ? LookupBaseRecord(owner) : nullptr;
  const PMFT_RECORD base = contents.base;
  contents.statedNames = bytes.U16(0x12);
  // The standard information's times while some are still unset (0); an extension
  // record holds none, and its first name gives them.
  std::optional<detail::RecordTimes> unsetTimes;
  if (extension) unsetTimes.emplace();
  std::uint64_t position = bytes.U16(0x14);
  while (bytes.Has(position, 4)) {
    const std::uint32_t type = bytes.U32(position);
    contents.reachedEnd = type == detail::kEndMarker;
    if (contents.reachedEnd) contents.attributesEnd = position + 4;
    if (contents.reachedEnd || !bytes.Has(position, 0x10)) break;
    const std::uint64_t length = bytes.U32(position + 4);
    if (length < detail::kMinAttributeLength || position + length >= raw.size()) break;
    // Only the attributes the pass reads are decoded further.
    const auto header = [&] { return detail::ReadAttributeHeader(bytes, position, position + length); };
    switch (type) {
      case detail::kData:
        ReadData(bytes, header(), runSettings, target, links, contents);
        break;
      case detail::kStandardInformation:
        unsetTimes = detail::TakeStandardInformation(bytes, header(), target);
        contents.standardInformation |= unsetTimes.has_value();
        if (unsetTimes && !detail::AnyUnset(*unsetTimes)) unsetTimes.reset();
        break;
      case detail::kFileName: {
        const detail::AttributeView attribute = header();
        if (unsetTimes) {
          detail::TakeUnsetTimesFromName(bytes, attribute, *unsetTimes, target);
          unsetTimes.reset();
        }
        const detail::TNameTaken taken = detail::TakeFileName(bytes, attribute, target, links, base);
        if (taken.damage != nullptr) NoteDamagedRecord(recNo, taken.damage);
        contents.namesUnshown += (taken.damage != nullptr && !taken.shown) || taken.shortName ? 1 : 0;
        break;
      }
      case detail::kAttributeList:
        runSettings.mayContinue = true;
        ReadAttributeList(raw, header(), runSettings, target, contents);
        break;
      case detail::kIndexRoot:
        contents.folderIndex |= detail::IsFolderIndex(bytes, header());
        break;
      default:
        // What an attribute of no type held (a stream's clusters, a folder's index) is
        // not known: its loss is told.
        if (!detail::IsAttributeType(type)) NoteDamagedRecord(recNo, "it holds an attribute of no type");
        break;
    }
    position += length;
  }
  return contents;
}

void TNTFS_FILES::CheckAfterAttributes(std::span<const std::uint8_t> raw, TMFT_RECORD& target, THardLinkList& links,
                                       const TRecordContents& contents, bool outOfSequencePass) {
  const std::uint64_t recNo = target.RecNo;
  if (!contents.reachedEnd) NoteDamagedRecord(recNo, "its attributes run out of the record");
  if (const char* damage = HeaderDamage(RecordBytes(raw), recNo, contents.attributesEnd))
    NoteDamagedRecord(recNo, damage);
  KeepNameAccount(target, links, contents);
  if (contents.damage != nullptr) NoteDamagedRecord(recNo, std::string(contents.damage) + "; it is not used");
  if (!KindAgrees(target, contents)) TakeKindFromAttributes(target, contents, links);
  if (target.BaseFileRec == 0 && contents.attributeList)
    KeepListAccount(recNo, contents.sequence, target.AttribList, contents.nonResidentList, contents.listReadable);
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  AddExtensionAllocation(target, contents.base, outOfSequencePass);
  if (target.BaseFileRec != 0 && contents.decodedRuns) GiveBaseItsSize(target, baseNumber);
}

bool TNTFS_FILES::DecodeMFTRecord(std::span<std::uint8_t> raw, TMFT_RECORD& target, std::uint64_t recNo,
                                  THardLinkList& links, TRecordDecodeOptions options) {
  links.Clear();
  FreeSideArrays(target);
  ZeroMFTRecord(target);
  if (!AcceptRecordHeader(raw, target, recNo, options.OutOfSequencePass, options.AlreadyFixedUp)) return false;
  if (!DecideBaseOrExtension(raw, target, options.OutOfSequencePass)) return false;
  try {
    const TRecordContents contents = ReadAttributes(raw, target, links, options.KeepRuns);
    CheckAfterAttributes(raw, target, links, contents, options.OutOfSequencePass);
    return true;
  } catch (const std::bad_alloc&) {
    // Out of memory is the machine's limit, not damage of the record: the pass ends.
    links.FreeAll();
    FreeMFTRecordData(&target);
    throw;
  } catch (const std::exception& error) {
    links.FreeAll();
    FreeMFTRecordData(&target);
    NoteDamagedRecord(recNo, std::string("decoding it failed: ") + error.what());
    MarkRecord(FUnshownRecordMarks, recNo);  // read as a base record, never placed
    return false;
  }
}

bool TNTFS_FILES::KindAgrees(const TMFT_RECORD& target, const TRecordContents& contents) {
  if (target.BaseFileRec != 0) return contents.unnamedStreams <= 1;
  // A folder with its index and no data, a file with its data and no index.
  const bool data = contents.unnamedStreams == 1;
  return contents.standardInformation &&
         (IsFolder(target) ? contents.folderIndex && !data : data && !contents.folderIndex);
}

void TNTFS_FILES::TakeKindFromAttributes(TMFT_RECORD& target, const TRecordContents& contents,
                                         THardLinkList& links) {
  const std::uint64_t recNo = target.RecNo;
  if (contents.unnamedStreams > 1) NoteDamagedRecord(recNo, "it holds its unnamed data more than once");
  if (target.BaseFileRec != 0) return;  // an extension record holds a part of its file
  if (!contents.standardInformation) NoteDamagedRecord(recNo, "it holds no standard information that can be read");
  const bool folder = IsFolder(target);
  const bool viewIndex = (target.FileRecFlags & kRecordIsViewIndex) != 0;
  const bool data = contents.unnamedStreams > 0;
  std::uint16_t flags = target.FileRecFlags;
  if (folder && data && !contents.folderIndex) {
    NoteDamagedRecord(recNo, "it is marked a folder but holds a file's data and no folder index; read as a file");
    flags &= ~kRecordIsFolder;
  } else if (!folder && !viewIndex && contents.folderIndex && !data) {
    NoteDamagedRecord(recNo, "it holds a folder index but is marked a file; read as a folder");
    flags |= kRecordIsFolder;
  } else if (!folder && !viewIndex && !data && !contents.attributeList) {
    NoteDamagedRecord(recNo, "it is marked a file but holds no data");
  }
  if (flags == target.FileRecFlags) return;
  target.FileRecFlags = flags;
  for (const THardLink& link : links.Items()) link.Copy->FileRecFlags = flags;
}


void TNTFS_FILES::ProcessOutOfSequenceRecords() {
  THardLinkList links;
  TMFT_RECORD target{};
  for (TOutOfSequenceRecord& block : FOOSFileList) {
    if (DecodeMFTRecord(block.Bytes, target, block.RecNo, links, {.OutOfSequencePass = true, .AlreadyFixedUp = true})) {
      PlaceDecodedRecord(target, links);
    } else {
      links.FreeAll();
    }
    std::vector<std::uint8_t>().swap(block.Bytes);
  }
  FreeMFTRecordData(&target);
  FOOSFileList.clear();
  FOOSFileListCount.store(0, std::memory_order_relaxed);
}

}  // namespace veltrum::scan
