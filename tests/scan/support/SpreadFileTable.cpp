#include "tests/scan/support/SpreadFileTable.h"

#include <cstring>
#include <string>

#include "tests/scan/support/RecordBuilder.h"

namespace veltrum::scan::testing {
namespace {

std::u16string NumberedName(const char16_t* prefix, std::uint64_t k) {
  std::u16string name(prefix);
  for (const char c : std::to_string(k)) name.push_back(char16_t(c));
  return name;
}

// Where the table's own clusters, the list's and the file's data lie on the volume.
constexpr std::uint64_t kListCluster = 16;
constexpr std::uint64_t kFirstDataCluster = 32;

}  // namespace

TSpreadFileTable SpreadFileTable(std::uint64_t records, TSpreadOrder order) {
  TSpreadFileTable table;
  table.bytes.assign(records * TSpreadFileTable::kRecordSize, 0);
  const auto put = [&](std::uint64_t n, const RecordBuilder& builder) {
    const std::vector<std::uint8_t> record = builder.Build();
    std::memcpy(table.bytes.data() + n * TSpreadFileTable::kRecordSize, record.data(), record.size());
  };
  const std::uint64_t time = FileTime(2024, 5, 6, 7, 8, 9);
  const std::uint64_t root = FileReference(5);
  put(5, RecordBuilder().InUse().Folder().RecordNumber(5).StandardInformation(time, time, time, 0x16)
             .FileName(root, u".").ResidentAttribute(kIndexRootType, {}, u"$I30"));
  const std::uint64_t base = TSpreadFileTable::kBase;
  const std::uint64_t spread = records - base - 1;
  const std::uint64_t extensionNames = spread / 2;
  table.clusters = spread - extensionNames;
  table.names = 1 + extensionNames;
  put(base, RecordBuilder().InUse().RecordNumber(std::uint32_t(base)).StandardInformation(time, time, time, 0x20)
                .NonResidentAttributeList(spread * 0x20, {{spread * 0x20 / TSpreadFileTable::kClusterSize + 1,
                                                          std::int64_t(kListCluster)}})
                .FileName(root, u"spread.bin"));
  const std::uint64_t firstName = order == TSpreadOrder::NamesFirst ? base + 1 : base + 1 + table.clusters;
  const std::uint64_t firstSegment = order == TSpreadOrder::NamesFirst ? base + 1 + extensionNames : base + 1;
  for (std::uint64_t k = 0; k < extensionNames; ++k)
    put(firstName + k, RecordBuilder().InUse().RecordNumber(std::uint32_t(firstName + k)).BaseRecord(FileReference(base))
                           .FileName(root, NumberedName(u"name ", k)));
  const std::uint64_t bytes = table.clusters * TSpreadFileTable::kClusterSize;
  for (std::uint64_t k = 0; k < table.clusters; ++k)
    put(firstSegment + k, RecordBuilder().InUse().RecordNumber(std::uint32_t(firstSegment + k))
                              .BaseRecord(FileReference(base))
                              .NonResidentSegment(k, {{1, std::int64_t(kFirstDataCluster + k)}},
                                                  k == 0 ? bytes : 0, k == 0 ? bytes : 0));
  TNTFS_VOLUME_DATA_BUFFER& v = table.volume;
  v.BytesPerSector = 512;
  v.BytesPerCluster = TSpreadFileTable::kClusterSize;
  v.BytesPerFileRecordSegment = TSpreadFileTable::kRecordSize;
  v.TotalClusters = std::int64_t(kFirstDataCluster + table.clusters + records);
  v.NumberSectors = v.TotalClusters * 8;
  v.MftValidDataLength = std::int64_t(table.bytes.size());
  v.MftStartLcn = std::int64_t(kFirstDataCluster + table.clusters);
  return table;
}

std::vector<std::uint8_t> AsDump(const TSpreadFileTable& table) {
  std::vector<std::uint8_t> dump = table.bytes;
  const char tag[] = "VOLDATA2";
  dump.insert(dump.end(), tag, tag + 8);
  const auto* volume = reinterpret_cast<const std::uint8_t*>(&table.volume);
  dump.insert(dump.end(), volume, volume + sizeof table.volume);
  dump.push_back(0);  // no drive letter
  return dump;
}

}  // namespace veltrum::scan::testing
