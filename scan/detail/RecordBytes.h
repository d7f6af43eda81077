// Reading the bytes of one table record, which come from disks and dump files that may
// be damaged or crafted: every read goes through RecordBytes, which refuses anything
// outside the record, and an attribute's value counts only inside its attribute.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace veltrum::scan::detail {

inline constexpr std::uint32_t kStandardInformation = 0x10;
inline constexpr std::uint32_t kAttributeList = 0x20;
inline constexpr std::uint32_t kFileName = 0x30;
inline constexpr std::uint32_t kData = 0x80;
inline constexpr std::uint32_t kIndexRoot = 0x90;
inline constexpr std::uint32_t kEndMarker = 0xFFFFFFFF;
// The types NTFS defines, from the standard information (0x10) to the logged utility
// stream (0x100), one every 0x10: any other (the end marker aside) is no attribute's.
inline constexpr bool IsAttributeType(std::uint32_t type) { return ((type - 0x10) & ~0xF0u) == 0; }
static_assert(IsAttributeType(0x10) && IsAttributeType(0x100) && !IsAttributeType(0) && !IsAttributeType(0x88) &&
              !IsAttributeType(0x110) && !IsAttributeType(0xFFFFFFFF));
// The smallest attribute header (resident form), the non-resident header, and the
// smallest attribute-list entry.
inline constexpr std::uint64_t kMinAttributeLength = 0x18;
inline constexpr std::uint64_t kNonResidentHeaderLength = 0x40;
inline constexpr std::uint64_t kMinListEntryLength = 0x18;

// Little-endian reads that are only made after Has() has approved the range.
class RecordBytes {
 public:
  explicit RecordBytes(std::span<const std::uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  std::size_t Size() const { return size_; }
  bool Has(std::uint64_t position, std::uint64_t length) const {
    return position <= size_ && length <= size_ - position;
  }
  std::uint8_t U8(std::uint64_t at) const { return data_[at]; }
  std::uint16_t U16(std::uint64_t at) const { return Little<std::uint16_t>(at); }
  std::uint32_t U32(std::uint64_t at) const { return Little<std::uint32_t>(at); }
  std::uint64_t U64(std::uint64_t at) const { return Little<std::uint64_t>(at); }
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
  // One unaligned load on a little-endian machine: the compiler does not merge a value
  // assembled byte by byte, and every attribute of every record is read through here.
  template <typename Value>
  Value Little(std::uint64_t at) const {
    Value value = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, data_ + at, sizeof value);
    } else {
      for (std::size_t i = 0; i < sizeof value; ++i) value |= static_cast<Value>(Value{data_[at + i]} << (8 * i));
    }
    return value;
  }

  const std::uint8_t* data_;
  std::size_t size_;
};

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

// The header of the attribute from position to end (end inside the record, at least
// kMinAttributeLength past position).
inline AttributeView ReadAttributeHeader(const RecordBytes& bytes, std::uint64_t position, std::uint64_t end) {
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

}  // namespace veltrum::scan::detail
