// Scans of damaged images and of their dumps, and edits of their records, shared by the
// NTFS damage suites.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::testing {

// A table pass with folder totals over an image.
std::unique_ptr<scan::TNTFS_FILES> ScanDamagedImage(const std::string& image);
// The same over a table dump.
std::unique_ptr<scan::TNTFS_FILES> ScanDamagedDump(const std::string& dump);

// A dump of an image as the dump command writes it (TestTempFolder()/name.mft); empty
// when the image does not open.
std::string DumpOfImage(const std::string& image, const std::string& name);

// Scans a damaged image and its dump, each expected to tell the given warnings; a scan
// that could not be made is left empty (and fails the test).
struct ImageAndDump {
  std::unique_ptr<scan::TNTFS_FILES> image, dump;
};
ImageAndDump ScanImageAndDump(const std::string& damaged, const std::vector<std::string>& imageWarnings,
                              const std::vector<std::string>& dumpWarnings);

// Writes value's low `bytes` bytes at `at`, little-endian.
void PutAt(std::span<std::uint8_t> record, std::size_t at, std::uint64_t value, std::size_t bytes);

// The records of a table edited as they lie on disk, by number.
using NumberedEdits = std::vector<std::pair<std::uint64_t, RecordEdit>>;

// An edit of a record in its fixed-up form, written back with its update sequence sound.
RecordEdit FixedUp(std::function<void(std::span<std::uint8_t>)> edit);

// The warnings of records noted as damaged, as a pass tells them: those whose entry is
// gone, and those shown as far as they could be read.
std::string DamagedLeftOut(std::uint64_t records);
std::string DamagedShown(std::uint64_t records);

}  // namespace veltrum::testing
