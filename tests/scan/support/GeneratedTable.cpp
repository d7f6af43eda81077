#include "tests/scan/support/GeneratedTable.h"

#include <cstring>
#include <string>

#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"

namespace veltrum::scan::testing {

namespace {

constexpr std::size_t kNumberUnits = 10;
constexpr std::size_t kNumberField = 0x2C;  // a record's own number in its header

}  // namespace

GeneratedTable::GeneratedTable(std::uint64_t records) : records_(records) {
  root_ = RecordBuilder().InUse().Folder().RecordNumber(5).FileName(FileReference(5), u".").Build();
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const std::u16string name = u"file_" + std::u16string(1, char16_t(u'a' + i)) + std::u16string(kNumberUnits, u'0');
    files_[i] = RecordBuilder().InUse().FileName(FileReference(5), name).ResidentData(100 + i).Build();
  }
  const std::size_t attribute = FindAttribute(files_[0], 0x30).value();
  nameDigits_ = attribute + Get16(files_[0], attribute + 0x14) + 0x42 + 2 * 6;
}

std::size_t GeneratedTable::ReadAt(std::uint64_t position, std::span<std::uint8_t> dest) {
  for (std::size_t at = 0; at < dest.size(); at += kRecordSize) {
    const std::uint64_t n = (position + at) / kRecordSize;
    const std::vector<std::uint8_t>* record = n == 5 ? &root_ : n >= 24 ? &files_[n % files_.size()] : nullptr;
    std::uint8_t* const out = dest.data() + at;
    if (record == nullptr) {
      std::memset(out, 0, kRecordSize);
      continue;
    }
    std::memcpy(out, record->data(), kRecordSize);
    if (record == &root_) continue;
    // Each record carries its own number, in the first sector like the name's digits.
    for (unsigned byte = 0; byte < 4; ++byte) out[kNumberField + byte] = std::uint8_t(n >> (8 * byte));
    // The name's digits lie inside the first sector, away from its update-sequence tail.
    std::uint64_t digits = n;
    for (std::size_t unit = kNumberUnits; unit-- > 0; digits /= 10) {
      out[nameDigits_ + 2 * unit] = std::uint8_t(u'0' + digits % 10);
      out[nameDigits_ + 2 * unit + 1] = 0;
    }
  }
  return dest.size();
}

std::unique_ptr<TNTFS_FILES> EngineOverGeneratedTable(std::uint64_t records) {
  auto table = std::make_shared<GeneratedTable>(records);
  auto engine = std::make_unique<TNTFS_FILES>();
  Internals(*engine).FVolData.BytesPerSector = 512;
  Internals(*engine).FVolData.BytesPerCluster = GeneratedTable::kClusterSize;
  Internals(*engine).FVolData.BytesPerFileRecordSegment = GeneratedTable::kRecordSize;
  Internals(*engine).FVolData.TotalClusters = std::int64_t(table->Clusters());
  Internals(*engine).FVolData.MftValidDataLength = std::int64_t(records * GeneratedTable::kRecordSize);
  Internals(*engine).Volume().Extents = {TMFT_EXTENTS{0, table->Clusters(), 0}};
  Internals(*engine).Volume().ExtentsAvailable = true;
  Internals(*engine).FRootName = u"/mnt/generated";
  Internals(*engine).Volume().TableReader = table;
  return engine;
}

}  // namespace veltrum::scan::testing
