// A table of files below the root that exists only as it is read, and an engine that
// runs a table pass over it: a million records cost no memory of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scan/NtfsFiles.h"
#include "scan/TableReader.h"

namespace veltrum::scan::testing {

// Record n is made from one of a few templates when its bytes are asked for: the root
// (record 5) and, from record 24 on, files below it, each named after its number (no
// folder holds a name twice).
class GeneratedTable final : public TTableReader {
 public:
  static constexpr std::uint64_t kRecordSize = 1024;
  static constexpr std::uint64_t kClusterSize = 4096;

  explicit GeneratedTable(std::uint64_t records);
  std::uint64_t Clusters() const { return (records_ * kRecordSize + kClusterSize - 1) / kClusterSize; }
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> dest) override;
  bool ReadFileRecord(std::uint64_t, std::span<std::uint8_t>) override { return false; }

 private:
  std::uint64_t records_;
  std::vector<std::uint8_t> root_;
  std::array<std::vector<std::uint8_t>, 7> files_;
  std::size_t nameDigits_ = 0;  // where the files' names hold their number, in each template
};

// An engine set up to read a generated table of that many records, not yet scanned.
std::unique_ptr<TNTFS_FILES> EngineOverGeneratedTable(std::uint64_t records);

}  // namespace veltrum::scan::testing
