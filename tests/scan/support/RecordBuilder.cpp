// Writes NTFS file records the way NTFS lays them out; see RecordBuilder.h.
#include "tests/scan/support/RecordBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace veltrum::scan::testing {
namespace {

constexpr std::size_t kStride = 512;

std::size_t Align8(std::size_t value) { return (value + 7) & ~std::size_t{7}; }

void PutBytes(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, unsigned count) {
  if (bytes.size() < at + count) bytes.resize(at + count);
  for (unsigned i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutName(std::vector<std::uint8_t>& bytes, std::size_t at, std::u16string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) PutBytes(bytes, at + 2 * i, name[i], 2);
}

// A resident attribute: 0x18-byte header, the name, then the value at an 8-aligned offset.
std::vector<std::uint8_t> Resident(std::uint32_t type, std::u16string_view name, std::span<const std::uint8_t> value,
                                   std::uint16_t id) {
  const std::size_t nameOffset = 0x18;
  const std::size_t valueOffset = Align8(nameOffset + 2 * name.size());
  std::vector<std::uint8_t> bytes(Align8(valueOffset + value.size()), 0);
  PutBytes(bytes, 0, type, 4);
  PutBytes(bytes, 4, bytes.size(), 4);
  bytes[8] = 0;
  bytes[9] = static_cast<std::uint8_t>(name.size());
  PutBytes(bytes, 0x0A, nameOffset, 2);
  PutBytes(bytes, 0x0E, id, 2);
  PutBytes(bytes, 0x10, value.size(), 4);
  PutBytes(bytes, 0x14, valueOffset, 2);
  PutName(bytes, nameOffset, name);
  std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(valueOffset));
  return bytes;
}

// The clusters mapping pairs map, sparse runs included (or only those with a place):
// their lengths added up (the list ends at a 0 byte or where a pair does not fit).
std::uint64_t ClustersOf(std::span<const std::uint8_t> pairs, bool placedOnly) {
  std::uint64_t clusters = 0;
  for (std::size_t at = 0; at < pairs.size() && pairs[at] != 0;) {
    const unsigned lengthBytes = pairs[at] & 0x0F;
    const unsigned offsetBytes = pairs[at] >> 4;
    if (lengthBytes > 8 || offsetBytes > 8 || at + 1 + lengthBytes + offsetBytes > pairs.size()) break;
    std::uint64_t length = 0;
    for (unsigned i = 0; i < lengthBytes; ++i) length |= std::uint64_t(pairs[at + 1 + i]) << (8 * i);
    if (offsetBytes > 0 || !placedOnly) clusters += length;
    at += 1 + lengthBytes + offsetBytes;
  }
  return clusters;
}
std::uint64_t MappedClusters(std::span<const std::uint8_t> pairs) { return ClustersOf(pairs, false); }
std::uint64_t PlacedClusters(std::span<const std::uint8_t> pairs) { return ClustersOf(pairs, true); }

// Whether the pairs hold a run without a place (no offset bytes): a hole, which only a
// sparse stream has.
bool HoldsAHole(std::span<const std::uint8_t> pairs) { return PlacedClusters(pairs) != MappedClusters(pairs); }

}  // namespace

std::vector<std::uint8_t> EncodeMappingPairs(std::span<const DataRun> runs) {
  std::vector<std::uint8_t> bytes;
  std::int64_t previous = 0;
  for (const DataRun& run : runs) {
    unsigned lengthBytes = 1;
    while (lengthBytes < 8 && (run.Length >> (8 * lengthBytes)) != 0) ++lengthBytes;
    // The length's top byte is read unsigned, so no sign byte is needed.
    unsigned offsetBytes = 0;
    std::int64_t delta = 0;
    if (run.Lcn) {
      delta = *run.Lcn - previous;
      previous = *run.Lcn;
      offsetBytes = 1;
      while (offsetBytes < 8) {
        const std::int64_t low = -(std::int64_t{1} << (8 * offsetBytes - 1));
        const std::int64_t high = (std::int64_t{1} << (8 * offsetBytes - 1)) - 1;
        if (delta >= low && delta <= high) break;
        ++offsetBytes;
      }
    }
    bytes.push_back(static_cast<std::uint8_t>(lengthBytes | (offsetBytes << 4)));
    for (unsigned i = 0; i < lengthBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(run.Length >> (8 * i)));
    for (unsigned i = 0; i < offsetBytes; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(delta) >> (8 * i)));
    }
  }
  bytes.push_back(0);
  return bytes;
}

std::uint64_t FileTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // Days from 1601-01-01 by the civil-from-days inverse (proleptic Gregorian).
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysSince1970 = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  const std::int64_t daysSince1601 = daysSince1970 + 134774;
  const std::int64_t milliseconds =
      ((daysSince1601 * 24 + hour) * 60 + minute) * 60000 + static_cast<std::int64_t>(second) * 1000 + millisecond;
  return static_cast<std::uint64_t>(milliseconds) * 10000;
}

RecordBuilder::RecordBuilder(std::size_t recordSize) : recordSize_(recordSize) {
  if (recordSize < kStride || recordSize % kStride != 0) throw std::invalid_argument("record size");
}

RecordBuilder& RecordBuilder::InUse(bool inUse) {
  flags_ = static_cast<std::uint16_t>(inUse ? flags_ | 1 : flags_ & ~1);
  return *this;
}

RecordBuilder& RecordBuilder::Folder(bool folder) {
  flags_ = static_cast<std::uint16_t>(folder ? flags_ | 2 : flags_ & ~2);
  return *this;
}

RecordBuilder& RecordBuilder::Flags(std::uint16_t flags) {
  flags_ = flags;
  return *this;
}

RecordBuilder& RecordBuilder::BaseRecord(std::uint64_t reference) {
  base_ = reference;
  return *this;
}

RecordBuilder& RecordBuilder::Sequence(std::uint16_t sequence) {
  sequence_ = sequence;
  return *this;
}

RecordBuilder& RecordBuilder::RecordNumber(std::uint32_t number) {
  recordNumber_ = number;
  return *this;
}

RecordBuilder& RecordBuilder::UpdateSequenceNumber(std::uint16_t usn) {
  usn_ = usn;
  return *this;
}

RecordBuilder& RecordBuilder::KeepOrder() {
  keepOrder_ = true;
  return *this;
}

RecordBuilder& RecordBuilder::Add(std::uint32_t type, std::vector<std::uint8_t> bytes) {
  attributes_.push_back({type, std::move(bytes)});
  return *this;
}

RecordBuilder& RecordBuilder::StandardInformation(std::uint64_t created, std::uint64_t modified,
                                                  std::uint64_t accessed, std::uint32_t attributes) {
  std::vector<std::uint8_t> value(0x48, 0);
  PutBytes(value, 0x00, created, 8);
  PutBytes(value, 0x08, modified, 8);
  PutBytes(value, 0x10, modified, 8);
  PutBytes(value, 0x18, accessed, 8);
  PutBytes(value, 0x20, attributes, 4);
  return Add(kStandardInformationType, Resident(kStandardInformationType, {}, value, nextId_++));
}

RecordBuilder& RecordBuilder::FileName(std::uint64_t parentReference, std::u16string_view name,
                                       std::uint8_t nameSpace) {
  if (name.size() > 255) throw std::invalid_argument("name too long");
  std::vector<std::uint8_t> value(0x42 + 2 * name.size(), 0);
  PutBytes(value, 0x00, parentReference, 8);
  value[0x40] = static_cast<std::uint8_t>(name.size());
  value[0x41] = nameSpace;
  PutName(value, 0x42, name);
  std::vector<std::uint8_t> attribute = Resident(kFileNameType, {}, value, nextId_++);
  attribute[0x16] = 1;  // indexed
  return Add(kFileNameType, std::move(attribute));
}

RecordBuilder& RecordBuilder::ResidentData(std::uint32_t length, std::u16string_view streamName) {
  std::vector<std::uint8_t> value(length);
  for (std::uint32_t i = 0; i < length; ++i) value[i] = static_cast<std::uint8_t>('a' + i % 26);
  return Add(kDataType, Resident(kDataType, streamName, value, nextId_++));
}

RecordBuilder& RecordBuilder::NonResidentData(std::uint64_t dataSize, std::span<const DataRun> runs,
                                              std::u16string_view streamName) {
  return NonResidentDataRaw(dataSize, EncodeMappingPairs(runs), streamName);
}

RecordBuilder& RecordBuilder::NonResidentData(std::uint64_t dataSize, std::initializer_list<DataRun> runs,
                                              std::u16string_view streamName) {
  return NonResidentData(dataSize, std::span<const DataRun>(runs.begin(), runs.size()), streamName);
}

RecordBuilder& RecordBuilder::NonResidentDataRaw(std::uint64_t dataSize, std::span<const std::uint8_t> mappingPairs,
                                                 std::u16string_view streamName) {
  // A stream in one segment: the runs map its clusters from the first VCN to the last
  // (an empty stream's last is -1), all of them allocated.
  const std::uint64_t clusters = MappedClusters(mappingPairs);
  return Segment(kDataType, 0, mappingPairs, clusters * 4096, dataSize, streamName);
}

RecordBuilder& RecordBuilder::NonResidentSegment(std::uint64_t firstVcn, std::initializer_list<DataRun> runs,
                                                 std::uint64_t allocated, std::uint64_t dataSize) {
  const std::vector<std::uint8_t> pairs = EncodeMappingPairs(std::span<const DataRun>(runs.begin(), runs.size()));
  return Segment(kDataType, firstVcn, pairs, allocated, dataSize, {});
}

RecordBuilder& RecordBuilder::NonResidentAttributeList(std::uint64_t size, std::initializer_list<DataRun> runs) {
  const std::vector<std::uint8_t> pairs = EncodeMappingPairs(std::span<const DataRun>(runs.begin(), runs.size()));
  return Segment(kAttributeListType, 0, pairs, MappedClusters(pairs) * 4096, size, {});
}

RecordBuilder& RecordBuilder::Segment(std::uint32_t type, std::uint64_t firstVcn,
                                      std::span<const std::uint8_t> mappingPairs, std::uint64_t allocated,
                                      std::uint64_t dataSize, std::u16string_view streamName) {
  // A sparse stream's header holds one field more, the clusters it places (its
  // "compressed" size), as its writer lays it out.
  const bool sparse = HoldsAHole(mappingPairs);
  const std::size_t nameOffset = sparse ? 0x48 : 0x40;
  const std::size_t pairsOffset = Align8(nameOffset + 2 * streamName.size());
  std::vector<std::uint8_t> bytes(Align8(pairsOffset + mappingPairs.size()), 0);
  PutBytes(bytes, 0, type, 4);
  PutBytes(bytes, 4, bytes.size(), 4);
  bytes[8] = 1;
  bytes[9] = static_cast<std::uint8_t>(streamName.size());
  PutBytes(bytes, 0x0A, nameOffset, 2);
  if (sparse) PutBytes(bytes, 0x0C, 0x8000, 2);
  PutBytes(bytes, 0x0E, nextId_++, 2);
  PutBytes(bytes, 0x10, firstVcn, 8);                                        // first VCN
  PutBytes(bytes, 0x18, firstVcn + MappedClusters(mappingPairs) - 1, 8);     // last VCN
  PutBytes(bytes, 0x20, pairsOffset, 2);
  PutBytes(bytes, 0x28, allocated, 8);                                       // allocated size
  PutBytes(bytes, 0x30, dataSize, 8);                                        // data size
  PutBytes(bytes, 0x38, dataSize, 8);                                        // initialised size
  if (sparse && firstVcn == 0) PutBytes(bytes, 0x40, PlacedClusters(mappingPairs) * 4096, 8);
  PutName(bytes, nameOffset, streamName);
  std::copy(mappingPairs.begin(), mappingPairs.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pairsOffset));
  return Add(type, std::move(bytes));
}

RecordBuilder& RecordBuilder::AttributeList(std::span<const ListEntry> entries) {
  std::vector<std::uint8_t> value;
  for (const ListEntry& entry : entries) {
    const std::size_t at = value.size();
    const std::size_t length = Align8(0x1A + 2 * entry.Name.size());
    value.resize(at + length, 0);
    PutBytes(value, at + 0x00, entry.Type, 4);
    PutBytes(value, at + 0x04, length, 2);
    value[at + 0x06] = static_cast<std::uint8_t>(entry.Name.size());
    value[at + 0x07] = 0x1A;
    PutBytes(value, at + 0x08, entry.StartVcn, 8);
    PutBytes(value, at + 0x10, entry.Reference, 8);
    PutName(value, at + 0x1A, entry.Name);
  }
  return Add(kAttributeListType, Resident(kAttributeListType, {}, value, nextId_++));
}

RecordBuilder& RecordBuilder::AttributeList(std::initializer_list<ListEntry> entries) {
  return AttributeList(std::span<const ListEntry>(entries.begin(), entries.size()));
}

RecordBuilder& RecordBuilder::ResidentAttribute(std::uint32_t type, std::span<const std::uint8_t> value,
                                                std::u16string_view name) {
  return Add(type, Resident(type, name, value, nextId_++));
}

std::vector<std::uint8_t> RecordBuilder::Layout() const {
  std::vector<std::uint8_t> record(recordSize_, 0);
  const std::size_t strides = recordSize_ / kStride;
  const std::size_t arrayOffset = 0x30;
  const std::size_t firstAttribute = Align8(arrayOffset + 2 * (strides + 1));
  record[0] = 'F';
  record[1] = 'I';
  record[2] = 'L';
  record[3] = 'E';
  PutBytes(record, 0x04, arrayOffset, 2);
  PutBytes(record, 0x06, strides + 1, 2);
  PutBytes(record, 0x10, sequence_, 2);
  PutBytes(record, 0x14, firstAttribute, 2);
  PutBytes(record, 0x16, flags_, 2);
  PutBytes(record, 0x1C, recordSize_, 4);
  PutBytes(record, 0x20, base_, 8);
  PutBytes(record, 0x28, nextId_, 2);
  PutBytes(record, 0x2C, recordNumber_, 4);
  PutBytes(record, arrayOffset, usn_, 2);

  std::vector<const Attribute*> ordered;
  for (const Attribute& attribute : attributes_) ordered.push_back(&attribute);
  if (!keepOrder_) {
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Attribute* a, const Attribute* b) { return a->Type < b->Type; });
  }
  std::size_t at = firstAttribute;
  unsigned linkCount = 0;
  for (const Attribute* attribute : ordered) {
    if (at + attribute->Bytes.size() + 8 > recordSize_) throw std::length_error("attributes do not fit the record");
    std::copy(attribute->Bytes.begin(), attribute->Bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
    at += attribute->Bytes.size();
    if (attribute->Type == kFileNameType) ++linkCount;
  }
  PutBytes(record, at, 0xFFFFFFFFu, 4);
  PutBytes(record, 0x12, linkCount, 2);
  PutBytes(record, 0x18, at + 8, 4);
  return record;
}

std::vector<std::uint8_t> RecordBuilder::BuildFixedUp() const {
  // As NTFS hands a record out after reading it: tails restored, the array keeping the
  // saved bytes.
  std::vector<std::uint8_t> record = Build();
  for (std::size_t i = 1; i <= recordSize_ / kStride; ++i) {
    record[i * kStride - 2] = record[0x30 + 2 * i];
    record[i * kStride - 1] = record[0x30 + 2 * i + 1];
  }
  return record;
}

std::vector<std::uint8_t> RecordBuilder::Build() const {
  std::vector<std::uint8_t> record = Layout();
  const std::size_t strides = recordSize_ / kStride;
  for (std::size_t i = 1; i <= strides; ++i) {
    const std::size_t tail = i * kStride - 2;
    record[0x30 + 2 * i] = record[tail];
    record[0x30 + 2 * i + 1] = record[tail + 1];
    PutBytes(record, tail, usn_, 2);
  }
  return record;
}

std::vector<std::uint8_t> NumberedAt(std::vector<std::uint8_t> raw, std::uint64_t n) {
  // The field lies in the first stride, away from its update-sequence tail.
  constexpr std::size_t kNumberField = 0x2C;
  if (raw.size() >= kStride && Get32(raw, kNumberField) == 0) PutBytes(raw, kNumberField, std::uint32_t(n), 4);
  return raw;
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) { PutBytes(bytes, at, value, 2); }
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) { PutBytes(bytes, at, value, 4); }
void Put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) { PutBytes(bytes, at, value, 8); }

std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return Get16(bytes, at) | (static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16);
}

std::optional<std::size_t> FindAttribute(std::span<const std::uint8_t> record, std::uint32_t type) {
  // Work on the fixed-up form so stride tails inside headers read right.
  std::vector<std::uint8_t> copy(record.begin(), record.end());
  const std::uint16_t arrayOffset = Get16(copy, 4);
  const std::uint16_t count = Get16(copy, 6);
  for (std::size_t i = 1; i < count && i * kStride <= copy.size(); ++i) {
    copy[i * kStride - 2] = copy[arrayOffset + 2 * i];
    copy[i * kStride - 1] = copy[arrayOffset + 2 * i + 1];
  }
  std::size_t at = Get16(copy, 0x14);
  while (at + 8 <= copy.size()) {
    const std::uint32_t found = Get32(copy, at);
    if (found == 0xFFFFFFFFu) break;
    if (found == type) return at;
    const std::uint32_t length = Get32(copy, at + 4);
    if (length == 0) break;
    at += length;
  }
  return std::nullopt;
}

}  // namespace veltrum::scan::testing
