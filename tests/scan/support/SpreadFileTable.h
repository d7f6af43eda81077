// A table holding one file whose names and data are spread over extension records, as a
// crafted dump may hold it: the root (record 5), then from record 24 the file's base
// record (its attribute list in clusters of its own, its first name), then one extension
// record per further name and one per one-cluster segment of its data, the names first
// or the segments first. Whatever the order, every name shows the file's size and its
// whole allocation, and reading the table costs as much in either order.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan::testing {

enum class TSpreadOrder : std::uint8_t { NamesFirst, SegmentsFirst };

struct TSpreadFileTable {
  static constexpr std::uint64_t kRecordSize = 1024;
  static constexpr std::uint64_t kClusterSize = 4096;
  static constexpr std::uint64_t kBase = 24;

  std::vector<std::uint8_t> bytes;   // the records, kRecordSize each
  std::uint64_t names = 0;           // the file's names: its first and one per extension record
  std::uint64_t clusters = 0;        // its data's clusters, one per segment
  TNTFS_VOLUME_DATA_BUFFER volume{};  // a volume that holds the table and the file
};

// A table of `records` records (at least 28): half of those after the base record hold
// names, the others segments.
TSpreadFileTable SpreadFileTable(std::uint64_t records, TSpreadOrder order);

// The table as a dump file holds it: its records, then the trailer with the volume's data.
std::vector<std::uint8_t> AsDump(const TSpreadFileTable& table);

}  // namespace veltrum::scan::testing
