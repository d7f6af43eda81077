// Builds NTFS file records ("FILE" records of the master file table) for tests, in the
// form they have on disk: header, attributes, end marker, and update-sequence fix-ups
// applied (each 512-byte stride ends in the sequence number, its real bytes saved in
// the update-sequence array).
//
//   std::vector<uint8_t> raw = RecordBuilder(1024)
//       .InUse().StandardInformation(created, modified, accessed, 0x20)
//       .FileName(FileReference(5), u"report.txt")
//       .NonResidentData(1048576, {{256, 4096}})
//       .Build();
//
// Attributes are laid out in type order (as NTFS keeps them) unless KeepOrder() is
// called; each gets its own attribute id. Raw() and the Patch helpers let a test damage
// any byte afterwards. Building throws std::length_error when the attributes do not
// fit the record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrum::scan::testing {

inline constexpr std::uint8_t kPosixNamespace = 0;
inline constexpr std::uint8_t kWin32Namespace = 1;
inline constexpr std::uint8_t kDosNamespace = 2;
inline constexpr std::uint8_t kWin32AndDosNamespace = 3;

inline constexpr std::uint32_t kStandardInformationType = 0x10;
inline constexpr std::uint32_t kAttributeListType = 0x20;
inline constexpr std::uint32_t kFileNameType = 0x30;
inline constexpr std::uint32_t kDataType = 0x80;
inline constexpr std::uint32_t kIndexRootType = 0x90;

// A file reference: record number in the low 48 bits, sequence number in the top 16.
constexpr std::uint64_t FileReference(std::uint64_t record, std::uint16_t sequence = 1) {
  return (record & 0x0000FFFFFFFFFFFFull) | (static_cast<std::uint64_t>(sequence) << 48);
}

// One data run: Length clusters at logical cluster Lcn, or a sparse run (no position).
struct DataRun {
  std::uint64_t Length;
  std::optional<std::int64_t> Lcn;
};

// Encodes runs as mapping pairs (absolute LCNs become deltas), with the closing 0.
std::vector<std::uint8_t> EncodeMappingPairs(std::span<const DataRun> runs);

// One attribute-list entry.
struct ListEntry {
  ListEntry(std::uint32_t type, std::uint64_t reference, std::uint64_t startVcn = 0, std::u16string name = {})
      : Type(type), Reference(reference), StartVcn(startVcn), Name(std::move(name)) {}
  std::uint32_t Type;
  std::uint64_t Reference;  // the record holding the attribute
  std::uint64_t StartVcn;
  std::u16string Name;
};

// FILETIME of a UTC calendar time (100 ns units since 1601-01-01).
std::uint64_t FileTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int millisecond = 0);

class RecordBuilder {
 public:
  // recordSize: 1024 or 4096 (any multiple of 512 works).
  explicit RecordBuilder(std::size_t recordSize = 1024);

  RecordBuilder& InUse(bool inUse = true);
  RecordBuilder& Folder(bool folder = true);
  RecordBuilder& Flags(std::uint16_t flags);
  RecordBuilder& BaseRecord(std::uint64_t reference);
  RecordBuilder& Sequence(std::uint16_t sequence);
  RecordBuilder& RecordNumber(std::uint32_t number);
  RecordBuilder& UpdateSequenceNumber(std::uint16_t usn);
  RecordBuilder& KeepOrder();

  RecordBuilder& StandardInformation(std::uint64_t created, std::uint64_t modified, std::uint64_t accessed,
                                     std::uint32_t attributes);
  RecordBuilder& FileName(std::uint64_t parentReference, std::u16string_view name,
                          std::uint8_t nameSpace = kWin32Namespace);
  // Resident data of length bytes (filled with a pattern), unnamed unless a stream name
  // is given.
  RecordBuilder& ResidentData(std::uint32_t length, std::u16string_view streamName = {});
  // Non-resident data: its data size and runs; the runs' clusters are its VCNs and its
  // allocated size (x 4096).
  RecordBuilder& NonResidentData(std::uint64_t dataSize, std::span<const DataRun> runs,
                                 std::u16string_view streamName = {});
  RecordBuilder& NonResidentData(std::uint64_t dataSize, std::initializer_list<DataRun> runs,
                                 std::u16string_view streamName = {});
  // Non-resident data with mapping pairs given byte by byte (for damaged or odd runs).
  RecordBuilder& NonResidentDataRaw(std::uint64_t dataSize, std::span<const std::uint8_t> mappingPairs,
                                    std::u16string_view streamName = {});
  // One segment of unnamed non-resident data that continues in other records: its runs
  // map the clusters from firstVcn on. Only the first segment (firstVcn 0) holds the
  // stream's allocated and data sizes; later ones hold 0.
  RecordBuilder& NonResidentSegment(std::uint64_t firstVcn, std::initializer_list<DataRun> runs,
                                    std::uint64_t allocated = 0, std::uint64_t dataSize = 0);
  // An attribute list that lies in clusters of its own: its size in bytes and its runs.
  RecordBuilder& NonResidentAttributeList(std::uint64_t size, std::initializer_list<DataRun> runs);
  RecordBuilder& AttributeList(std::span<const ListEntry> entries);
  RecordBuilder& AttributeList(std::initializer_list<ListEntry> entries);
  // A resident attribute of any type with the given value bytes.
  RecordBuilder& ResidentAttribute(std::uint32_t type, std::span<const std::uint8_t> value,
                                   std::u16string_view name = {});

  // The record as on disk (fix-ups applied).
  std::vector<std::uint8_t> Build() const;
  // The record as after the fix-ups were undone: what the direct record request returns.
  std::vector<std::uint8_t> BuildFixedUp() const;

  std::size_t RecordSize() const { return recordSize_; }

 private:
  struct Attribute {
    std::uint32_t Type;
    std::vector<std::uint8_t> Bytes;  // complete attribute, length field filled in
  };
  RecordBuilder& Add(std::uint32_t type, std::vector<std::uint8_t> bytes);
  RecordBuilder& Segment(std::uint32_t type, std::uint64_t firstVcn, std::span<const std::uint8_t> mappingPairs,
                         std::uint64_t allocated, std::uint64_t dataSize, std::u16string_view streamName);
  std::vector<std::uint8_t> Layout() const;

  std::size_t recordSize_;
  std::uint16_t flags_ = 0;
  std::uint64_t base_ = 0;
  std::uint16_t sequence_ = 1;
  std::uint32_t recordNumber_ = 0;
  std::uint16_t usn_ = 1;
  bool keepOrder_ = false;
  std::uint16_t nextId_ = 0;
  std::vector<Attribute> attributes_;
};

// A record as the table holds it at record n: one built without its own number
// (RecordNumber) gets n in its header, as every record of a table carries its own; one
// built with a number keeps it.
std::vector<std::uint8_t> NumberedAt(std::vector<std::uint8_t> raw, std::uint64_t n);

// Little-endian patch helpers for damaging records in tests.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void Put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value);
std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at);

// Offset of the first attribute of the given type in a built record (fix-ups do not
// touch attribute headers at these offsets unless they straddle a stride end); nullopt
// when absent.
std::optional<std::size_t> FindAttribute(std::span<const std::uint8_t> record, std::uint32_t type);

}  // namespace veltrum::scan::testing
