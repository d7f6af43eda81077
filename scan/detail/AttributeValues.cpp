#include "scan/detail/AttributeValues.h"

#include <algorithm>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

// Beside the dates it converts for every record, so that they are converted inline.
double TNTFS_FILES::NTFSTimeToDate(std::uint64_t filetime) {
  constexpr std::int64_t kDaysFrom1601To1899 = 109205;  // 1601-01-01 is day -109205
  static_assert(-double(kDaysFrom1601To1899) == kTimeZeroDate);
  constexpr std::uint64_t kMillisecondsPerDay = 86400000;
  // The platform converts values below 2^63 only; others read as 1601-01-01.
  const std::uint64_t milliseconds = filetime >> 63 ? 0 : filetime / 10000;
  const auto days = static_cast<std::int64_t>(milliseconds / kMillisecondsPerDay) - kDaysFrom1601To1899;
  const double fraction = static_cast<double>(milliseconds % kMillisecondsPerDay) / kMillisecondsPerDay;
  // Day counts before 1899-12-30 carry the time of day as a fraction below the day.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace veltrum::scan

namespace veltrum::scan::detail {
namespace {

// Attribute flags: a compressed stream (any compression method) or a sparse one; the
// header of such a stream, which holds the clusters it places after the others' fields.
constexpr std::uint16_t kCompressedStream = 0x00FF;
constexpr std::uint16_t kSparseStream = 0x8000;
constexpr std::uint64_t kCompressedHeaderLength = 0x48;
// A compressed stream is compressed in units of 2^4 clusters, the one unit NTFS writes.
constexpr std::uint8_t kCompressionUnit = 4;
// $BadClus, whose $Bad stream spans the volume and places only the clusters found bad,
// without a sparse flag.
constexpr std::uint64_t kBadClusterFileRecNo = 8;

struct RunResult {
  std::int32_t count = 0;
  std::uint64_t clusters = 0;  // clusters with a place on the volume
  std::uint64_t holes = 0;     // clusters of runs without a place (sparse)
  std::uint64_t mapped = 0;    // clusters the runs map, sparse ones included
  bool outside = false;        // a run leaves the volume (when its size is known): the list ends there
  bool inTable = false;        // a run lies among the table's own clusters
  bool malformed = false;      // a pair that cannot be one, or no 0 byte to end the list
};

// Whether clusters first to first + count - 1 meet one of the ranges (sorted, apart).
bool MeetsAny(std::span<const TClusterRange> ranges, std::uint64_t first, std::uint64_t count) {
  if (ranges.empty() || count == 0) return false;
  const std::uint64_t last = first + (count - 1);
  // The last range that begins at or before the run's last cluster.
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), last,
                                      [](std::uint64_t cluster, const TClusterRange& r) { return cluster < r.First; });
  return after != ranges.begin() && std::prev(after)->First + std::prev(after)->Count > first;
}

// Decodes mapping pairs between start and end. Runs whose clusters lie outside the
// volume (when its size is known) end the list: they come only from damage, and the
// engine must neither count nor read them. Runs among the clusters of `table` are noted.
RunResult DecodeDataRuns(const RecordBytes& bytes, std::uint64_t start, std::uint64_t end,
                         std::uint64_t totalClusters, std::span<const TClusterRange> table, TDataRunArray* runs) {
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
      result.inTable |= MeetsAny(table, lcn, length);
    }
    if (length == 0 || __builtin_add_overflow(result.mapped, length, &result.mapped)) break;
    ++result.count;
    if (offsetBytes == 0)
      result.holes += length;
    else if (!(first && static_cast<std::int64_t>(offset) < 0))
      result.clusters += length;
    if (runs != nullptr) runs->push_back({length, static_cast<std::int64_t>(offset), !first});
  }
  return result;
}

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

// Where a non-resident segment's runs cannot be read as its header describes them, why:
// the volume bounds every run, and the runs map exactly the segment's clusters.
const char* RunListDamage(const RecordBytes& bytes, const AttributeView& attribute, const RunResult& decoded) {
  const std::uint64_t at = attribute.start;
  const std::uint64_t runsOffset = bytes.U16(at + 0x20);
  if (runsOffset < kNonResidentHeaderLength || runsOffset >= attribute.length)
    return "its data runs do not lie inside their attribute";
  if (decoded.outside) return "its data runs reach outside the volume";
  if (decoded.malformed) return "its data runs are malformed";
  if (SegmentClusters(bytes.U64(at + 0x10), bytes.U64(at + 0x18)) != decoded.mapped)
    return "its data runs map other clusters than its attribute says";
  return nullptr;
}

// Where a non-resident segment's mapping disagrees with what its header says, why; its
// runs as RunListDamage says, and the start of a stream has allocated what its runs map
// (more only when the stream continues in other records), holds no more bytes than
// that, and no more valid bytes than it holds.
const char* NonResidentDamage(const RecordBytes& bytes, const AttributeView& attribute, const RunResult& decoded,
                              const RunSettings& settings) {
  if (const char* damage = RunListDamage(bytes, attribute, decoded)) return damage;
  const std::uint64_t at = attribute.start;
  if (bytes.U64(at + 0x10) != 0) return nullptr;  // the sizes are the first segment's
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

// The clusters a sound segment allocates: those its runs place. A run without a place
// is a hole, which only a sparse or compressed stream may have: in any other it is
// damage (told in result), and the segment allocates every cluster it maps, as its
// attribute states, unless its header has the form of a sparse or compressed stream's
// (room for the clusters it places: it lost its mark) or its holes would take more than
// the volume holds; then it allocates what its runs place, never nothing. A run among
// the table's own clusters is damage too; the figures are the segment's all the same.
std::uint64_t AllocatedClusters(const RecordBytes& bytes, const AttributeView& attribute, const RunResult& decoded,
                                const RunSettings& settings, std::uint64_t owner, DataResult& result) {
  if (result.damage != nullptr) return decoded.clusters;
  if (decoded.holes > 0 && owner != kBadClusterFileRecNo &&
      (bytes.U16(attribute.start + 0x0C) & (kSparseStream | kCompressedStream)) == 0) {
    result.damage = "its data runs leave clusters without a place in a stream that is neither sparse nor compressed";
    result.usedAllTheSame = true;
    if (bytes.U16(attribute.start + 0x20) >= kCompressedHeaderLength) return decoded.clusters;
    const std::uint64_t clusters = decoded.clusters + decoded.holes;  // no more than it maps
    std::uint64_t bytesHeld = 0;
    if ((settings.totalClusters > 0 && clusters > settings.totalClusters) ||
        __builtin_mul_overflow(clusters, settings.clusterSize, &bytesHeld))
      return decoded.clusters;
    return clusters;
  }
  if (decoded.inTable) {
    result.damage = "its data runs place clusters among the table's own";
    result.usedAllTheSame = true;
  }
  return decoded.clusters;
}

// The allocated size the header of a stream's first segment states, where its runs
// cannot be read but its sizes hold together: whole clusters the volume can hold, no
// fewer bytes than it holds, no fewer than those than it holds valid. nullopt otherwise.
std::optional<std::uint64_t> StatedAllocation(const RecordBytes& bytes, const AttributeView& attribute,
                                              const RunSettings& settings) {
  const std::uint64_t at = attribute.start;
  const std::uint64_t allocated = bytes.U64(at + 0x28), dataSize = bytes.U64(at + 0x30);
  if (bytes.U64(at + 0x10) != 0 || settings.clusterSize == 0 || allocated % settings.clusterSize != 0 ||
      dataSize > allocated || bytes.U64(at + 0x38) > dataSize)
    return std::nullopt;
  std::uint64_t capacity = 0;
  if (settings.totalClusters > 0 && !__builtin_mul_overflow(settings.totalClusters, settings.clusterSize, &capacity) &&
      allocated > capacity)
    return std::nullopt;
  return allocated;
}

// A compressed stream is compressed in units its header states, and a sparse or
// compressed stream's header holds one field more, the clusters it places: where a
// header flagged so lacks them, why (nil when it does not).
const char* StreamFormDamage(const RecordBytes& bytes, const AttributeView& attribute) {
  const std::uint64_t at = attribute.start;
  const std::uint16_t flags = bytes.U16(at + 0x0C);
  if ((flags & (kSparseStream | kCompressedStream)) == 0) return nullptr;
  if ((flags & kCompressedStream) != 0 && bytes.U8(at + 0x22) == 0)
    return "its data is marked compressed but has no compression unit";
  if ((flags & kCompressedStream) != 0 && bytes.U8(at + 0x22) != kCompressionUnit)
    return "its data is marked compressed in units other than the 16 clusters compression uses";
  if (attribute.length < kCompressedHeaderLength || bytes.U16(at + 0x20) < kCompressedHeaderLength ||
      (attribute.nameLength > 0 && bytes.U16(at + 0x0A) < kCompressedHeaderLength))
    return "its data is marked sparse or compressed but its header has no room for the clusters it places";
  return nullptr;
}

void SetDates(TMFT_RECORD& target, const RecordTimes& times) {
  target.CreatedDate = TNTFS_FILES::NTFSTimeToDate(times.created);
  target.ModifiedDate = TNTFS_FILES::NTFSTimeToDate(times.modified);
  target.LastAccessDate = TNTFS_FILES::NTFSTimeToDate(times.accessed);
}

// A segment's figures taken into the record: the stream's size where it starts the
// unnamed data, and the clusters it allocates.
void TakeSegmentFigures(const RecordBytes& bytes, const AttributeView& attribute, std::uint64_t allocatedClusters,
                        std::uint64_t clusterSize, const DataResult& result, TMFT_RECORD& target) {
  if (result.unnamedStart) target.FileSize = bytes.U64(attribute.start + 0x30);
  target.TotDataRunClusters = static_cast<std::uint32_t>(std::min<std::uint64_t>(allocatedClusters, UINT32_MAX));
  target.AllocSize += allocatedClusters * clusterSize;
}

}  // namespace

bool StartsUnnamedData(const RecordBytes& bytes, const AttributeView& attribute) {
  return attribute.nameLength == 0 && (!attribute.nonResident || bytes.U64(attribute.start + 0x10) == 0);
}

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
    // The table's own streams lie in its clusters; no other file's may.
    const std::uint64_t owner = target.BaseFileRec != 0 ? target.BaseFileRec & kRecordNumberMask : target.RecNo;
    const std::span<const TClusterRange> table =
        owner != 0 && settings.tableClusters != nullptr ? *settings.tableClusters : std::span<const TClusterRange>();
    const RunResult decoded = DecodeDataRuns(bytes, runsStart, attribute.end, settings.totalClusters, table, runs);
    target.NumDataRuns = decoded.count;
    result.decodedRuns = true;
    result.damage = NonResidentDamage(bytes, attribute, decoded, settings);
    result.unnamedStart = StartsUnnamedData(bytes, attribute);
    const std::uint64_t allocatedClusters = AllocatedClusters(bytes, attribute, decoded, settings, owner, result);
    if (result.damage == nullptr) {
      // A header that says more of its stream than its form holds: its figures are the
      // ones it states.
      result.damage = StreamFormDamage(bytes, attribute);
      result.usedAllTheSame = result.damage != nullptr;
    }
    if (result.damage == nullptr || result.usedAllTheSame) {
      const std::uint64_t firstVcn = bytes.U64(attribute.start + 0x10);
      result.segment = detail::TStreamSegment{0, StreamNameHash(bytes, attribute), firstVcn,
                                              bytes.U64(attribute.start + 0x18),
                                              firstVcn == 0 ? bytes.U64(attribute.start + 0x28) : 0};
      TakeSegmentFigures(bytes, attribute, allocatedClusters, settings.clusterSize, result, target);
    } else if (const std::optional<std::uint64_t> stated = StatedAllocation(bytes, attribute, settings);
               stated && RunListDamage(bytes, attribute, decoded) != nullptr) {
      // Its runs are damaged, its header's sizes are whole: they are the stream's.
      result.usedAllTheSame = true;
      TakeSegmentFigures(bytes, attribute, *stated / settings.clusterSize, settings.clusterSize, result, target);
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

const char* NonResidentListDamage(const RecordBytes& bytes, const AttributeView& attribute,
                                  const RunSettings& settings) {
  if (attribute.length < kNonResidentHeaderLength) return "it is too short for its header";
  const RunResult decoded = DecodeDataRuns(bytes, attribute.start + bytes.U16(attribute.start + 0x20), attribute.end,
                                           settings.totalClusters, {}, nullptr);
  RunSettings whole = settings;
  whole.mayContinue = false;
  if (const char* damage = NonResidentDamage(bytes, attribute, decoded, whole)) return damage;
  if (bytes.U64(attribute.start + 0x10) != 0) return "it does not begin at its first cluster";
  if (decoded.clusters != decoded.mapped) return "its data runs leave clusters without a place";
  if (bytes.U64(attribute.start + 0x30) == 0) return "it holds no entry";
  return nullptr;
}

bool AnyUnset(const RecordTimes& times) { return times.created == 0 || times.modified == 0 || times.accessed == 0; }

std::optional<RecordTimes> TakeStandardInformation(const RecordBytes& bytes, const AttributeView& attribute,
                                                   TMFT_RECORD& target) {
  if (!attribute.valueInside || attribute.valueLength < 0x24) return std::nullopt;
  const std::uint64_t value = attribute.valueStart;
  const RecordTimes times{bytes.U64(value), bytes.U64(value + 8), bytes.U64(value + 0x18)};
  SetDates(target, times);
  target.DOSAttrib = bytes.U32(value + 0x20);
  return times;
}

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

bool TakeAttributeList(const RecordBytes& bytes, const AttributeView& attribute, TMFT_RECORD& target) {
  if (!attribute.valueInside) return false;
  TAttribArray entries = DecodeAttributeList(bytes, attribute.valueStart, attribute.valueEnd);
  target.NumAttrib = static_cast<std::int32_t>(entries.size());
  if (target.AttribList == nullptr) target.AttribList = new TAttribArray;
  *target.AttribList = std::move(entries);
  return true;
}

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

TAttribArray AttributeListEntries(std::span<const std::uint8_t> value) {
  return DecodeAttributeList(RecordBytes(value), 0, value.size());
}

}  // namespace veltrum::scan::detail
