// Reads and writes an image's table on disk for the mutation suite and the campaign.
#include "tests/scan/ntfs/DiskTable.h"

#include <fstream>

#include "platform/NtfsVolume.h"
#include "tests/scan/support/RecordBuilder.h"

namespace veltrum::testing {

using scan::testing::TableMutation;

DiskTable ReadDiskTable(const std::string& image) {
  platform::NtfsVolume volume(image, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  const platform::NtfsVolumeData& v = volume.VolumeData();
  DiskTable table;
  table.capacity = std::uint64_t(v.TotalClusters) * v.BytesPerCluster;
  const std::uint64_t count = std::uint64_t(v.MftValidDataLength) / v.BytesPerFileRecordSegment;
  for (std::uint64_t n = 0; n < count; ++n) {
    std::vector<std::uint8_t> raw(v.BytesPerFileRecordSegment);
    table.offsets.push_back(volume.LocateRecord(n)->Offset);
    volume.ReadAt(table.offsets.back(), raw);
    table.records.emplace_back(n, std::move(raw));
  }
  table.bitmap = volume.ReadMftBitmap(count).value();
  // The bitmap's one run, as record 0 holds it.
  std::vector<std::uint8_t> zero = table.records.front().second;
  platform::ApplyNtfsFixups(zero);
  const std::size_t attribute = scan::testing::FindAttribute(zero, 0xB0).value();
  const std::size_t run = attribute + scan::testing::Get16(zero, attribute + 0x20);
  const unsigned lengthBytes = zero[run] & 0x0F, offsetBytes = zero[run] >> 4;
  std::uint64_t lcn = 0;
  for (unsigned i = 0; i < offsetBytes; ++i) lcn |= std::uint64_t(zero[run + 1 + lengthBytes + i]) << (8 * i);
  table.bitmapOffset = lcn * v.BytesPerCluster;
  return table;
}

bool MovesANameIntoAFolder(const DiskTable& clean, const TableMutation& mutation) {
  if (mutation.target != TableMutation::Target::Record ||
      mutation.field.kind != scan::testing::TableField::Kind::NameFolder)
    return false;
  const std::uint64_t named = mutation.after & 0x0000FFFFFFFFFFFFull;
  if (named >= clean.records.size()) return false;
  const std::vector<std::uint8_t>& record = clean.records[named].second;
  constexpr std::uint8_t kInUseFolder = 3;
  return record.size() > 0x17 && (record[0x16] & kInUseFolder) == kInUseFolder;
}

std::optional<std::uint64_t> StatedSize(std::span<const std::uint8_t> raw) {
  std::vector<std::uint8_t> record(raw.begin(), raw.end());
  if (!platform::ApplyNtfsFixups(record)) return std::nullopt;
  const auto get = [&](std::size_t at, unsigned width) { return scan::testing::ReadField(record, at, width); };
  for (std::size_t at = get(0x14, 2); at + 0x18 <= record.size();) {
    const std::uint64_t type = get(at, 4), length = get(at + 4, 4);
    if (type == 0xFFFFFFFF || length < 0x18 || at + length > record.size()) break;
    if (type == 0x80 && record[at + 9] == 0) return record[at + 8] ? get(at + 0x30, 8) : get(at + 0x10, 4);
    at += length;
  }
  return std::nullopt;
}

DiskTable Mutated(const DiskTable& clean, const TableMutation& mutation) {
  DiskTable table = clean;
  if (mutation.target == TableMutation::Target::Bitmap) {
    table.bitmap[mutation.record / 8] ^= std::uint8_t(1u << (mutation.record % 8));
  } else {
    scan::testing::ApplyToRecord(table.records[mutation.record].second, mutation);
  }
  return table;
}

void WriteMutatedPart(const std::string& image, const DiskTable& table, const TableMutation& mutation) {
  std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
  if (mutation.target == TableMutation::Target::Bitmap) {
    file.seekp(std::streamoff(table.bitmapOffset + mutation.record / 8));
    file.put(char(table.bitmap[mutation.record / 8]));
    return;
  }
  const std::vector<std::uint8_t>& raw = table.records[mutation.record].second;
  file.seekp(std::streamoff(table.offsets[mutation.record]));
  file.write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size()));
}

}  // namespace veltrum::testing
