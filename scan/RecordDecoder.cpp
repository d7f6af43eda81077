// Decodes raw NTFS file records into TMFT_RECORDs: update-sequence fix-ups, names,
// parents, sizes, allocation, dates, attributes, data runs, attribute lists and further
// names (hard links), and the second pass over extension records whose base record
// comes later in the table.
//
// Records come from disks and dump files that may be damaged or crafted. Every read
// goes through RecordBytes, which refuses anything outside the record (and outside the
// attribute it belongs to), every loop advances by a positive step inside the record,
// and nothing is allocated by a size read from the record beyond the record's own size.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "platform/NtfsVolume.h"
#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/FileNameRules.h"
#include "scan/detail/RecordBits.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr std::uint32_t kStandardInformation = 0x10;
constexpr std::uint32_t kAttributeList = 0x20;
constexpr std::uint32_t kFileName = 0x30;
constexpr std::uint32_t kData = 0x80;
constexpr std::uint32_t kIndexRoot = 0x90;
constexpr std::uint32_t kEndMarker = 0xFFFFFFFF;
// A record flag besides in use and folder: the record holds a view index ($Secure,
// $Quota, ...), which is neither a folder nor a file with data.
constexpr std::uint16_t kRecordIsViewIndex = 0x0008;
constexpr std::uint8_t kDosNamespace = 2;
// The smallest attribute header (resident form), the non-resident header, and the
// smallest attribute-list entry.
constexpr std::uint64_t kMinAttributeLength = 0x18;
constexpr std::uint64_t kNonResidentHeaderLength = 0x40;
constexpr std::uint64_t kMinListEntryLength = 0x18;

// Little-endian reads that are only made after Has() has approved the range.
class RecordBytes {
 public:
  explicit RecordBytes(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  std::size_t Size() const { return size_; }
  bool Has(std::uint64_t position, std::uint64_t length) const {
    return position <= size_ && length <= size_ - position;
  }
  std::uint8_t U8(std::uint64_t at) const { return data_[at]; }
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8)); }
  std::uint32_t U32(std::uint64_t at) const { return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16); }
  std::uint64_t U64(std::uint64_t at) const { return U32(at) | (static_cast<std::uint64_t>(U32(at + 4)) << 32); }
  // count UTF-16 units from at (little-endian, as NTFS stores them).
  void Units(std::uint64_t at, std::size_t count, char16_t* out) const {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, data_ + at, 2 * count);
    } else {
      for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char16_t>(U16(at + 2 * i));
    }
  }
  // Up to 8 bytes, zero-extended.
  std::uint64_t Bytes(std::uint64_t at, unsigned count) const {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(data_[at + i]) << (8 * i);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

struct RunResult {
  std::int32_t count = 0;
  std::uint64_t clusters = 0;  // clusters with a place on the volume
  std::uint64_t mapped = 0;    // clusters the runs map, sparse ones included
  bool outside = false;        // a run leaves the volume (when its size is known): the list ends there
  bool malformed = false;      // a pair that cannot be one, or no 0 byte to end the list
};

// Decodes mapping pairs between start and end. Runs whose clusters lie outside the
// volume (when its size is known) end the list: they come only from damage, and the
// engine must neither count nor read them.
RunResult DecodeDataRuns(const RecordBytes& bytes, std::uint64_t start, std::uint64_t end,
                         std::uint64_t totalClusters, TDataRunArray* runs) {
  RunResult result;
  std::uint64_t position = start;
  std::uint64_t lcn = 0;
  result.malformed = true;  // until the 0 byte that ends a list is met
  while (position < end) {
    const std::uint8_t header = bytes.U8(position);
    const unsigned lengthBytes = header & 0x0F;
    const unsigned offsetBytes = header >> 4;
    if (header == 0) {
      result.malformed = false;
      break;
    }
    if (lengthBytes == 0 || lengthBytes > 8 || offsetBytes > 8) break;
    if (end - position < 1ull + lengthBytes + offsetBytes) break;
    const std::uint64_t length = bytes.Bytes(position + 1, lengthBytes);
    std::uint64_t offset = bytes.Bytes(position + 1 + lengthBytes, offsetBytes);
    if (offsetBytes >= 1 && offsetBytes < 8 && (offset >> (8 * offsetBytes - 1)) & 1) {
      offset |= ~0ull << (8 * offsetBytes);
    }
    position += 1ull + lengthBytes + offsetBytes;
    const bool first = result.count == 0;
    if (offsetBytes > 0 && totalClusters > 0) {
      // Unsigned arithmetic: a signed overflow here would be undefined.
      lcn = first ? offset : lcn + offset;
      const auto signedLcn = static_cast<std::int64_t>(lcn);
      if (signedLcn < 0 || lcn >= totalClusters || length > totalClusters - lcn) {
        result.outside = true;
        result.malformed = false;
        break;
      }
    }
    if (length == 0 || __builtin_add_overflow(result.mapped, length, &result.mapped)) break;
    ++result.count;
    if (offsetBytes > 0 && !(first && static_cast<std::int64_t>(offset) < 0)) result.clusters += length;
    if (runs != nullptr) runs->push_back({length, static_cast<std::int64_t>(offset), !first});
  }
  return result;
}

// Reads attribute-list entries between start and end. An entry too short to hold its
// own fields (a length of 0 among them) ends the list.
TAttribArray DecodeAttributeList(const RecordBytes& bytes, std::uint64_t start, std::uint64_t end) {
  TAttribArray entries;
  std::uint64_t position = start;
  while (position < end && end - position >= kMinListEntryLength) {
    const std::uint32_t type = bytes.U32(position);
    if (type == kEndMarker) break;
    const std::uint16_t entryLength = bytes.U16(position + 4);
    if (entryLength < kMinListEntryLength) break;
    entries.push_back({type, bytes.U64(position + 0x10)});
    position += entryLength;
  }
  return entries;
}

void TakeDatesAboveZero(TMFT_RECORD& to, const TMFT_RECORD& from) {
  if (from.ModifiedDate > 0) to.ModifiedDate = from.ModifiedDate;
  if (from.LastAccessDate > 0) to.LastAccessDate = from.LastAccessDate;
  if (from.CreatedDate > 0) to.CreatedDate = from.CreatedDate;
}

void ReleaseSideArrays(TMFT_RECORD& record) noexcept {
  delete record.DataRuns;
  record.DataRuns = nullptr;
  delete record.AttribList;
  record.AttribList = nullptr;
}

// An attribute's header, read once its length was found inside the record. A resident
// value's offset and length come from the header and count only inside the attribute.
struct AttributeView {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::uint64_t end = 0;
  bool nonResident = false;
  std::uint8_t nameLength = 0;
  std::uint64_t valueStart = 0;
  std::uint64_t valueLength = 0;
  bool valueInside = false;
  std::uint64_t valueEnd = 0;  // valueStart when the value does not lie inside
};

AttributeView ReadAttributeHeader(const RecordBytes& bytes, std::uint64_t position, std::uint64_t end) {
  AttributeView attribute;
  attribute.start = position;
  attribute.length = end - position;
  attribute.end = end;
  attribute.nonResident = bytes.U8(position + 8) != 0;
  attribute.nameLength = bytes.U8(position + 9);
  attribute.valueStart = position + bytes.U16(position + 0x14);
  attribute.valueLength = bytes.U32(position + 0x10);
  // A resident value begins after the header that describes it and ends inside the
  // attribute.
  attribute.valueInside = !attribute.nonResident && attribute.valueStart >= position + kMinAttributeLength &&
                          attribute.valueStart <= end && attribute.valueLength <= end - attribute.valueStart;
  attribute.valueEnd = attribute.valueInside ? attribute.valueStart + attribute.valueLength : attribute.valueStart;
  return attribute;
}

// What the data runs are counted against, and whether they are kept. mayContinue: the
// record's streams may continue in other records (it has an attribute list, or is an
// extension record), so a first segment may map less than its stream has allocated.
struct RunSettings {
  std::uint64_t totalClusters = 0;
  std::uint64_t clusterSize = 0;
  bool keepRuns = false;
  bool mayContinue = false;
};

struct DataResult {
  bool decodedRuns = false;       // non-resident data was decoded
  bool unnamedStart = false;      // the start of the unnamed stream (its size is here)
  const char* damage = nullptr;   // why a size or allocation was not used; nullptr when sound
  // A sound non-resident segment: its stream and its range (Base left to the caller).
  std::optional<detail::TStreamSegment> segment;
};

// A stream's name as a number (FNV-1a over its UTF-16 units); the unnamed data is 0.
std::uint64_t StreamNameHash(const RecordBytes& bytes, const AttributeView& attribute) {
  if (attribute.nameLength == 0) return 0;
  const std::uint64_t nameStart = attribute.start + bytes.U16(attribute.start + 0x0A);
  const std::uint64_t nameBytes = 2ull * attribute.nameLength;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  if (nameStart < attribute.start || !bytes.Has(nameStart, nameBytes) || nameStart + nameBytes > attribute.end)
    return hash;  // a name outside its attribute: one stream of its own
  for (std::uint64_t i = 0; i < nameBytes; ++i) hash = (hash ^ bytes.U8(nameStart + i)) * 0x100000001b3ull;
  return hash | 1;
}

// A non-resident segment maps the clusters from its first to its last virtual cluster:
// that many; nullopt when the last lies below the first (an empty stream's last is the
// first minus one).
std::optional<std::uint64_t> SegmentClusters(std::uint64_t firstVcn, std::uint64_t lastVcn) {
  if (lastVcn + 1 < firstVcn) return std::nullopt;
  return lastVcn + 1 - firstVcn;
}

// Where a non-resident segment's mapping disagrees with what its header says, why; the
// volume bounds every run, the runs map exactly the segment's clusters, and the start of
// a stream has allocated what its runs map (more only when the stream continues in other
// records), holds no more bytes than that, and no more valid bytes than it holds.
const char* NonResidentDamage(const RecordBytes& bytes, const AttributeView& attribute, const RunResult& decoded,
                              const RunSettings& settings) {
  const std::uint64_t at = attribute.start;
  const std::uint64_t runsOffset = bytes.U16(at + 0x20);
  if (runsOffset < kNonResidentHeaderLength || runsOffset >= attribute.length)
    return "its data runs do not lie inside their attribute";
  if (decoded.outside) return "its data runs reach outside the volume";
  if (decoded.malformed) return "its data runs are malformed";
  const std::uint64_t firstVcn = bytes.U64(at + 0x10);
  if (SegmentClusters(firstVcn, bytes.U64(at + 0x18)) != decoded.mapped)
    return "its data runs map other clusters than its attribute says";
  if (firstVcn != 0) return nullptr;  // the sizes are the first segment's
  std::uint64_t mappedBytes = 0;
  const std::uint64_t allocated = bytes.U64(at + 0x28);
  if (__builtin_mul_overflow(decoded.mapped, settings.clusterSize, &mappedBytes) || allocated < mappedBytes ||
      (allocated > mappedBytes && !settings.mayContinue))
    return "its allocated size disagrees with its data runs";
  const std::uint64_t dataSize = bytes.U64(at + 0x30);
  if (dataSize > allocated) return "its data size is beyond what its data runs cover";
  if (bytes.U64(at + 0x38) > dataSize) return "its valid data size is beyond its data size";
  return nullptr;
}

// $DATA: the unnamed stream gives the file's size; a non-resident stream adds its
// clusters to the allocation. The further names take what the record has so far. A
// resident value must lie inside its attribute; a non-resident segment must agree with
// its runs (NonResidentDamage): what disagrees comes from damage, and neither its size
// nor its clusters are used.
DataResult TakeData(const RecordBytes& bytes, const AttributeView& attribute, const RunSettings& settings,
                    TMFT_RECORD& target, const THardLinkList& links) {
  DataResult result;
  if (attribute.nonResident) {
    if (attribute.length < kNonResidentHeaderLength) {
      result.damage = "its data attribute is too short for its header";
      return result;
    }
    TDataRunArray* runs = nullptr;
    if (settings.keepRuns) {
      if (target.DataRuns == nullptr) target.DataRuns = new TDataRunArray;
      runs = target.DataRuns;
    }
    const std::uint64_t runsStart = attribute.start + bytes.U16(attribute.start + 0x20);
    const RunResult decoded = DecodeDataRuns(bytes, runsStart, attribute.end, settings.totalClusters, runs);
    target.NumDataRuns = decoded.count;
    result.decodedRuns = true;
    result.damage = NonResidentDamage(bytes, attribute, decoded, settings);
    result.unnamedStart = attribute.nameLength == 0 && bytes.U64(attribute.start + 0x10) == 0;
    if (result.damage == nullptr) {
      const std::uint64_t firstVcn = bytes.U64(attribute.start + 0x10);
      result.segment = detail::TStreamSegment{0, StreamNameHash(bytes, attribute), firstVcn,
                                              bytes.U64(attribute.start + 0x18),
                                              firstVcn == 0 ? bytes.U64(attribute.start + 0x28) : 0};
      if (result.unnamedStart) target.FileSize = bytes.U64(attribute.start + 0x30);
      target.TotDataRunClusters = static_cast<std::uint32_t>(std::min<std::uint64_t>(decoded.clusters, UINT32_MAX));
      target.AllocSize += decoded.clusters * settings.clusterSize;
    }
  } else if (attribute.nameLength == 0) {
    result.unnamedStart = true;
    if (attribute.valueInside) {
      target.FileSize = attribute.valueLength;
      target.AllocSize = 0;
    } else {
      result.damage = "its data has a size it cannot have";
    }
  }
  for (const THardLink& link : links.Items()) {
    // Every name shows the file's size, which only the unnamed data gives: a named
    // stream beside the names (in an extension record, whose own size is 0)
    // leaves the size they took from the base record.
    if (attribute.nameLength == 0) {
      link.Copy->FileSize = target.FileSize;
      link.Copy->AllocSize = target.AllocSize;
    }
    TakeDatesAboveZero(*link.Copy, target);
  }
  return result;
}

// The three times a record shows, as FILETIMEs: creation, modification, access.
struct RecordTimes {
  std::uint64_t created = 0;
  std::uint64_t modified = 0;
  std::uint64_t accessed = 0;
};

void SetDates(TMFT_RECORD& target, const RecordTimes& times) {
  target.CreatedDate = TNTFS_FILES::NTFSTimeToDate(times.created);
  target.ModifiedDate = TNTFS_FILES::NTFSTimeToDate(times.modified);
  target.LastAccessDate = TNTFS_FILES::NTFSTimeToDate(times.accessed);
}

bool AnyUnset(const RecordTimes& times) { return times.created == 0 || times.modified == 0 || times.accessed == 0; }

// $STANDARD_INFORMATION: the three dates and the attributes. Returns its times, none
// when the value is too short to hold them.
std::optional<RecordTimes> TakeStandardInformation(const RecordBytes& bytes, const AttributeView& attribute,
                                                   TMFT_RECORD& target) {
  if (!attribute.valueInside || attribute.valueLength < 0x24) return std::nullopt;
  const std::uint64_t value = attribute.valueStart;
  const RecordTimes times{bytes.U64(value), bytes.U64(value + 8), bytes.U64(value + 0x18)};
  SetDates(target, times);
  target.DOSAttrib = bytes.U32(value + 0x20);
  return times;
}

// A time the standard information leaves at 0 (some writers never set those of the
// table's own record) is taken from the file name, which keeps the file's times as they
// were when the name was made.
void TakeUnsetTimesFromName(const RecordBytes& bytes, const AttributeView& attribute, RecordTimes& standard,
                            TMFT_RECORD& target) {
  if (!attribute.valueInside || attribute.valueLength < 0x28) return;
  const std::uint64_t value = attribute.valueStart;
  const RecordTimes named{bytes.U64(value + 8), bytes.U64(value + 0x10), bytes.U64(value + 0x20)};
  if (standard.created == 0) standard.created = named.created;
  if (standard.modified == 0) standard.modified = named.modified;
  if (standard.accessed == 0) standard.accessed = named.accessed;
  SetDates(target, standard);
}

// $ATTRIBUTE_LIST: only a resident list is read here; a non-resident one lies elsewhere
// on the disk. False: a resident list whose value does not lie inside its attribute.
bool TakeAttributeList(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target) {
  if (!attribute.valueInside) return false;
  TAttribArray entries = DecodeAttributeList(bytes, attribute.valueStart, attribute.valueEnd);
  target.NumAttrib = static_cast<std::int32_t>(entries.size());
  if (target.AttribList == nullptr) target.AttribList = new TAttribArray;
  *target.AttribList = std::move(entries);
  return true;
}

// A further name of the file: a copy of the record under that name and parent, which
// counts for nothing so that the file is counted once. An extension record's copy takes
// its base record's attributes, sizes and dates (lookupBase finds the base, or nil).
template <class LookupBase>
void AddNameCopy(const TMFT_RECORD& target, std::uint64_t parent, std::u16string_view name,
                 THardLinkList& links, const LookupBase& lookupBase) {
  PMFT_RECORD copy = NewMFTRecord();
  CopyMFTRecord(&target, copy);
  copy->Filename = nullptr;
  copy->ParentRec = parent;
  try {
    SetRecordName(*copy, name);
  } catch (...) {
    DisposeMFTRecord(copy);
    throw;
  }
  if (target.BaseFileRec != 0) {
    if (const PMFT_RECORD base = lookupBase()) {
      copy->DOSAttrib = base->DOSAttrib;
      copy->FileSize = base->FileSize;
      copy->AllocSize = base->AllocSize;
      TakeDatesAboveZero(*copy, *base);
    }
  }
  copy->DoNotCountFlag = true;
  try {
    links.Add(parent, copy);
  } catch (...) {
    FreeMFTRecordData(copy);
    DisposeMFTRecord(copy);
    throw;
  }
}

// $FILE_NAME: the first name (other than the short DOS one) names the record and gives
// its parent; a name under another parent, or another name, becomes a copy in links.
// Returns what is wrong with a name that cannot be taken, or that is taken in a form of
// its own (nil when nothing is). A short name that is no short name is not taken but
// kept in looseShortNames (its value's position), to be held against the record's other
// names once all are read.
template <class LookupBase>
const char* TakeFileName(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target,
                         THardLinkList& links, const LookupBase& lookupBase,
                         std::vector<std::uint64_t>& looseShortNames) {
  if (attribute.nonResident) return "it holds a name outside the record";
  if (!attribute.valueInside) return "a name it holds runs out of its attribute";
  const std::uint64_t value = attribute.valueStart;
  const std::uint64_t valueEnd = attribute.valueEnd;
  if (valueEnd < value || valueEnd - value < 0x42) return "a name it holds runs out of its attribute";
  const std::uint8_t nameLength = bytes.U8(value + 0x40);
  const std::uint8_t nameSpace = bytes.U8(value + 0x41);
  if (nameLength == 0) return nameSpace == kDosNamespace ? nullptr : "it holds a name of no characters";
  if (valueEnd - value - 0x42 < 2ull * nameLength) return "a name it holds runs out of its attribute";
  char16_t name[256];
  bytes.Units(value + 0x42, nameLength, name);
  name[nameLength] = 0;
  std::u16string_view nameView(name, nameLength);
  if (nameSpace == kDosNamespace) {
    if (!detail::IsShortName(nameView)) looseShortNames.push_back(value);
    return nullptr;
  }
  if (const char* impossible = detail::ImpossibleName(nameView, target.RecNo)) return impossible;
  const std::uint64_t parent = bytes.U64(value) & kRecordNumberMask;
  if (parent == 0) return "it holds a name whose folder is record 0, the table's own";
  const char* damage = nullptr;
  thread_local std::u16string escaped;
  if (detail::EscapeLoneSurrogateBytes(nameView, escaped)) {
    nameView = escaped;
    damage = "it holds a name of lone surrogates that would be written as another name; shown escaped";
  }
  const std::uint64_t ownParent = target.ParentRec & kRecordNumberMask;
  const bool different = CompareNamesUpcase(nameView.data(), target.Filename) != 0;
  const bool otherFolder = parent != ownParent && target.ParentRec != 0;
  // A folder has no further names: a second folder would hang its subtree twice.
  if (otherFolder && target.BaseFileRec == 0 && IsFolder(target)) return "it is a folder with names in two folders";
  const bool furtherName = otherFolder || (target.BaseFileRec != 0 && (parent != ownParent || different)) ||
                           (target.BaseFileRec == 0 && different && target.Filename != nullptr);
  if (furtherName && !links.Contains(parent, nameView)) {
    if (target.ParentRec == 0) target.ParentRec = parent;
    AddNameCopy(target, parent, nameView, links, lookupBase);
  }
  if (target.Filename == nullptr) SetRecordName(target, nameView);
  if (target.ParentRec == 0) target.ParentRec = parent;
  return damage;
}

// Whether a short name that is no short name stands alone in its folder: no other name
// of the record (the one it is named by, or a further one) lies in the folder it names.
bool ShortNameStandsAlone(const RecordBytes& bytes, std::uint64_t value, const TMFT_RECORD& target,
                          const THardLinkList& links) {
  const std::uint64_t parent = bytes.U64(value) & kRecordNumberMask;
  if (target.Filename != nullptr && (target.ParentRec & kRecordNumberMask) == parent) return false;
  for (const THardLink& link : links.Items())
    if ((link.Copy->ParentRec & kRecordNumberMask) == parent) return false;
  return true;
}

// Whether a record holds a standard information attribute; walks the attributes alone
// (only records that name a base record are asked).
bool HoldsStandardInformation(const RecordBytes& bytes) {
  std::uint64_t position = bytes.U16(0x14);
  while (bytes.Has(position, 0x10)) {
    const std::uint32_t type = bytes.U32(position);
    if (type == kStandardInformation) return true;
    const std::uint64_t length = bytes.U32(position + 4);
    if (type == kEndMarker || length < kMinAttributeLength) return false;
    position += length;
  }
  return false;
}

// Whether an index root is a folder's index of file names ("$I30"); other index roots
// belong to view indexes ($Secure, $Quota, ...).
bool IsFolderIndex(const RecordBytes& bytes, const AttributeView& attribute) {
  static constexpr char16_t kName[] = u"$I30";
  const std::uint64_t nameStart = attribute.start + bytes.U16(attribute.start + 0x0A);
  if (attribute.nameLength != 4 || nameStart < attribute.start || !bytes.Has(nameStart, 8) ||
      nameStart + 8 > attribute.end)
    return false;
  for (unsigned i = 0; i < 4; ++i)
    if (bytes.U16(nameStart + 2 * i) != kName[i]) return false;
  return true;
}

}  // namespace

double TNTFS_FILES::NTFSTimeToDate(std::uint64_t filetime) {
  constexpr std::int64_t kDaysFrom1601To1899 = 109205;  // 1601-01-01 is day -109205
  constexpr std::uint64_t kMillisecondsPerDay = 86400000;
  // The platform converts values below 2^63 only; others read as 1601-01-01.
  const std::uint64_t milliseconds = filetime >> 63 ? 0 : filetime / 10000;
  const auto days = static_cast<std::int64_t>(milliseconds / kMillisecondsPerDay) - kDaysFrom1601To1899;
  const double fraction = static_cast<double>(milliseconds % kMillisecondsPerDay) / kMillisecondsPerDay;
  // Day counts before 1899-12-30 carry the time of day as a fraction below the day.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

PMFT_RECORD TNTFS_FILES::LookupBaseRecord(std::uint64_t baseNumber) const {
  if (const auto it = FIndexFileList.find(baseNumber); it != FIndexFileList.end()) return it->second;
  if (const auto it = FExFileList.find(baseNumber); it != FExFileList.end()) return it->second;
  const std::int32_t position = FindFileListIndex(baseNumber);
  return position >= 0 && static_cast<std::size_t>(position) < FFileList.size() ? FFileList[position] : nullptr;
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

void TNTFS_FILES::AddExtensionAllocation(TMFT_RECORD& target, std::uint64_t baseNumber, bool outOfSequencePass) {
  if (target.BaseFileRec != 0) {
    target.IndexMe = true;
    if (const PMFT_RECORD base = LookupBaseRecord(baseNumber)) {
      base->TotDataRunClusters += target.TotDataRunClusters;
      base->AllocSize += target.AllocSize;
    }
  } else if (target.NumAttrib > 0 && target.AttribList != nullptr) {
    for (const TATTRIB_RECORD& entry : *target.AttribList) {
      const std::uint64_t holder = entry.FileRef & kRecordNumberMask;
      if (entry.AttribType != kData || holder == target.RecNo) continue;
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

void TNTFS_FILES::ShareBaseSizes(const TMFT_RECORD& target, std::uint64_t baseNumber) {
  const std::int32_t position = FindFileListIndex(baseNumber);
  const PMFT_RECORD base =
      position >= 0 && static_cast<std::size_t>(position) < FFileList.size() ? FFileList[position] : nullptr;
  if (base == nullptr) return;
  if (base->FileSize == 0) base->FileSize = target.FileSize;
  const auto [first, last] = FBaseFileList.equal_range(baseNumber);
  for (auto it = first; it != last; ++it) {
    if (it->second == base) continue;
    it->second->FileSize = base->FileSize;
    it->second->AllocSize = base->AllocSize;
    it->second->TotDataRunClusters = base->TotDataRunClusters;
  }
}

bool TNTFS_FILES::DecodeMFTRecord(std::span<std::uint8_t> raw, TMFT_RECORD& target, std::uint64_t recNo,
                                  THardLinkList& links, TRecordDecodeOptions options) {
  links.Clear();
  ReleaseSideArrays(target);
  ZeroMFTRecord(target);
  if (!AcceptRecordHeader(raw, target, recNo, options.OutOfSequencePass, options.AlreadyFixedUp)) return false;
  const RecordBytes bytes(raw);
  // Only a base record holds the standard information: an extension record that holds
  // it is a base record whose reference is damaged.
  if (target.BaseFileRec != 0 && HoldsStandardInformation(bytes)) {
    NoteDamagedRecord(recNo, "it holds a base record's attributes but names a base record; read as a base record");
    target.BaseFileRec = 0;
  }
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  // An extension record answers its base record's attribute list: one the list does not
  // name holds nothing of that base (re-pointed, or left over), and gives it nothing.
  // One whose base's list lies in clusters of its own waits for the second pass, after
  // the list is read.
  if (target.BaseFileRec != 0 && IsBaseRecord(baseNumber)) {
    const detail::TListAnswer answer = ListAnswer(baseNumber, recNo);
    if (answer == detail::TListAnswer::NotNamed) {
      NoteDamagedRecord(recNo, "its base record's attribute list does not name it");
      return false;
    }
    if (answer == detail::TListAnswer::NotKnown && FListsToReadLater && !options.OutOfSequencePass) {
      FOOSFileList.push_back({recNo, std::vector<std::uint8_t>(raw.begin(), raw.end())});
      FOOSFileListCount.store(static_cast<std::int64_t>(FOOSFileList.size()), std::memory_order_relaxed);
      return false;
    }
  }

  try {
    RunSettings runSettings{static_cast<std::uint64_t>(std::max<std::int64_t>(FVolData.TotalClusters, 0)),
                            static_cast<std::uint64_t>(FVolData.BytesPerCluster), options.KeepRuns,
                            target.BaseFileRec != 0};
    const auto lookupBase = [&] { return LookupBaseRecord(baseNumber); };
    bool hadNonResidentData = false;
    TRecordContents contents;
    // The standard information's times while some are still unset (0).
    std::optional<RecordTimes> unsetTimes;
    std::vector<std::uint64_t> looseShortNames;  // empty but in damaged records

    std::uint64_t position = bytes.U16(0x14);
    bool reachedEnd = false;  // a sound record's attributes end in the end marker
    while (bytes.Has(position, 4)) {
      const std::uint32_t type = bytes.U32(position);
      reachedEnd = type == kEndMarker;
      if (reachedEnd || !bytes.Has(position, 0x10)) break;
      const std::uint64_t length = bytes.U32(position + 4);
      if (length < kMinAttributeLength || position + length >= raw.size()) break;
      const std::uint64_t attributeEnd = position + length;
      const AttributeView attribute = ReadAttributeHeader(bytes, position, attributeEnd);
      switch (type) {
        case kData: {
          const DataResult data = TakeData(bytes, attribute, runSettings, target, links);
          if (data.segment && runSettings.mayContinue) {
            FStreamSegments.push_back(*data.segment);
            FStreamSegments.back().Base = target.BaseFileRec != 0 ? baseNumber : recNo;
          }
          hadNonResidentData |= data.decodedRuns;
          contents.unnamedStreams += data.unnamedStart ? 1 : 0;
          if (data.damage != nullptr && contents.damage == nullptr) contents.damage = data.damage;
          break;
        }
        case kStandardInformation:
          unsetTimes = TakeStandardInformation(bytes, attribute, target);
          contents.standardInformation |= unsetTimes.has_value();
          if (unsetTimes && !AnyUnset(*unsetTimes)) unsetTimes.reset();
          break;
        case kFileName:
          if (unsetTimes) {
            TakeUnsetTimesFromName(bytes, attribute, *unsetTimes, target);
            unsetTimes.reset();
          }
          if (const char* damage = TakeFileName(bytes, attribute, target, links, lookupBase, looseShortNames))
            NoteDamagedRecord(recNo, damage);
          break;
        case kAttributeList:
          contents.attributeList = true;
          runSettings.mayContinue = true;
          if (attribute.nonResident)
            contents.nonResidentList = raw.subspan(position, length);
          else if (!TakeAttributeList(bytes, attribute, target))
            NoteDamagedRecord(recNo, "its attribute list runs out of its attribute");
          break;
        case kIndexRoot:
          contents.folderIndex |= IsFolderIndex(bytes, attribute);
          break;
        default:
          break;
      }
      position = attributeEnd;
    }
    if (!reachedEnd) NoteDamagedRecord(recNo, "its attributes run out of the record");
    // A record whose names all lie in it: a short name that is no short name, alone in
    // its folder, is a long name whose kind is damaged. Where an attribute list names
    // other records, the long name may lie in one of them.
    if (target.BaseFileRec == 0 && !contents.attributeList &&
        std::any_of(looseShortNames.begin(), looseShortNames.end(),
                    [&](std::uint64_t value) { return ShortNameStandsAlone(bytes, value, target, links); }))
      NoteDamagedRecord(recNo, "it holds a short name that is no short name, alone in its folder");
    if (contents.damage != nullptr) NoteDamagedRecord(recNo, std::string(contents.damage) + "; it is not used");
    if (!KindAgrees(target, contents)) TakeKindFromAttributes(target, contents, links);
    if (target.BaseFileRec == 0 && contents.attributeList)
      KeepListAccount(recNo, target.AttribList, contents.nonResidentList);

    AddExtensionAllocation(target, baseNumber, options.OutOfSequencePass);
    if (target.BaseFileRec != 0 && hadNonResidentData) ShareBaseSizes(target, baseNumber);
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

void TNTFS_FILES::PlaceDecodedRecord(TMFT_RECORD& target, THardLinkList& links) {
  bool disposeLater = false;
  const std::uint64_t recNo = target.RecNo;
  // An extension record may name record 0, the table's own, as its base.
  const bool extension = target.BaseFileRec != 0;
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  const TPlacement placed = PlaceRecord(&target, false, disposeLater);
  bool shown = placed.shown;
  if (placed.owned) {
    // The name now belongs to an entry of the store.
    target.Filename = nullptr;
    target.FilenameLen = 0;
    ReleaseSideArrays(target);
    FreeChildren(target);
  } else {
    FreeMFTRecordData(&target);
  }
  for (std::size_t i = 0; i < links.Count(); ++i) {
    const PMFT_RECORD copy = links.Items()[i].Copy;
    disposeLater = false;
    TPlacement copyPlaced;
    try {
      copyPlaced = PlaceRecord(copy, true, disposeLater);
    } catch (...) {
      // Free what this list still owns (this copy and the rest), then report.
      for (std::size_t j = i; j < links.Count(); ++j) {
        FreeMFTRecordData(links.Items()[j].Copy);
        DisposeMFTRecord(links.Items()[j].Copy);
      }
      links.Clear();
      throw;
    }
    shown |= copyPlaced.shown;
    if (!copyPlaced.owned) {
      FreeMFTRecordData(copy);
      DisposeMFTRecord(copy);
    } else if (disposeLater) {
      FFreemeList.push_back(copy);
    } else {
      DisposeMFTRecord(copy);
    }
  }
  links.Clear();
  // A base record is shown by its own entry; an extension record through its base's,
  // when what it holds went there (the reconciliation asks).
  if (extension)
    FExtensionPlacements.push_back({recNo, baseNumber, shown});
  else if (!placed.shown)
    MarkRecord(FUnshownRecordMarks, recNo);
}

TAttribArray detail::AttributeListEntries(std::span<const std::uint8_t> value) {
  return DecodeAttributeList(RecordBytes(value), 0, value.size());
}

void TNTFS_FILES::KeepListAccount(std::uint64_t base, const TAttribArray* list,
                                  std::span<const std::uint8_t> attribute) {
  const std::size_t from = FListedExtensions.size();
  if (from > 0 && FListedExtensions.back().Base > base) FListedInOrder = false;
  if (list != nullptr) {
    for (const TATTRIB_RECORD& entry : *list)
      if (const std::uint64_t holder = entry.FileRef & kRecordNumberMask; holder != base)
        FListedExtensions.push_back({base, holder});
  } else if (!attribute.empty()) {
    // Read after the pass where a live volume holds it; a dump holds no clusters.
    if (FListsToReadLater)
      FListsToRead.emplace_back(base, std::vector<std::uint8_t>(attribute.begin(), attribute.end()));
    FListedExtensions.push_back({base, detail::kListNotRead});
  }
  std::sort(FListedExtensions.begin() + std::ptrdiff_t(from), FListedExtensions.end());
  FListedExtensions.erase(std::unique(FListedExtensions.begin() + std::ptrdiff_t(from), FListedExtensions.end()),
                          FListedExtensions.end());
}

detail::TListAnswer TNTFS_FILES::ListAnswer(std::uint64_t base, std::uint64_t extension) {
  if (!FListedInOrder) {
    std::sort(FListedExtensions.begin(), FListedExtensions.end());
    FListedInOrder = true;
  }
  return detail::AnswerOfList(FListedExtensions, base, extension);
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
