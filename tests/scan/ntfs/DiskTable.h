// The table of an NTFS image as it lies on disk, and one mutation of it written into a
// copy of the image in place: shared by the mutation suite and the damage campaign.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

namespace veltrum::testing {

// The records by number, the bitmap of records in use and where the bitmap's first byte
// lies in the image, and the volume's size in bytes.
struct DiskTable {
  std::vector<scan::testing::TableRecord> records;
  std::vector<std::uint64_t> offsets;  // of each record in the image
  std::vector<std::uint8_t> bitmap;
  std::uint64_t bitmapOffset = 0;
  std::uint64_t capacity = 0;
};

DiskTable ReadDiskTable(const std::string& image);

// The table with one mutation applied.
DiskTable Mutated(const DiskTable& clean, const scan::testing::TableMutation& mutation);

// Writes the record or bitmap byte a mutation changed, as table holds it, into the image
// in place: the mutated table's, or the clean one's again.
void WriteMutatedPart(const std::string& image, const DiskTable& table, const scan::testing::TableMutation& mutation);

// Whether a mutation moves a name into another folder the clean table holds in use: a
// move only the folder indexes could tell, which campaigns set apart.
bool MovesANameIntoAFolder(const DiskTable& clean, const scan::testing::TableMutation& mutation);

// The size a record's unnamed data states (its first segment's), read by a walk of its
// own; nullopt when it holds none.
std::optional<std::uint64_t> StatedSize(std::span<const std::uint8_t> raw);

}  // namespace veltrum::testing
