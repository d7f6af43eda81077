// The process-wide upper-case table and its start-up load from "upcase.dat".
#include "scan/UpcaseTable.h"

#include <string>

#include "platform/DataFile.h"
#include "platform/Folders.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::scan {
namespace {

constexpr std::array<char16_t, kUpcaseTableUnits> DefaultTable() {
  std::array<char16_t, kUpcaseTableUnits> table{};
  for (std::size_t unit = 0; unit < kUpcaseTableUnits; ++unit) {
    table[unit] = platform::AsciiUpper(static_cast<char16_t>(unit));
  }
  return table;
}

}  // namespace

constinit std::array<char16_t, kUpcaseTableUnits> UpcaseTable = DefaultTable();

namespace {
// Runs before main, as the table's start-up step: a program that never calls
// InitUpcaseTable still folds with the table beside its executable.
[[maybe_unused]] const bool kLoadedAtStart = InitUpcaseTable();
}  // namespace

void InitDefaultUpcaseTable() { UpcaseTable = DefaultTable(); }

bool SetUpcaseTableFromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kUpcaseTableBytes) return false;
  for (std::size_t unit = 0; unit < kUpcaseTableUnits; ++unit) {
    UpcaseTable[unit] = static_cast<char16_t>(bytes[2 * unit] | (bytes[2 * unit + 1] << 8));
  }
  return true;
}

bool LoadUpcaseTable(std::string_view folder) {
  const std::string path = platform::JoinPath(folder, "upcase.dat");
  std::string bytes;
  if (platform::ReadDataFile(path, bytes, kUpcaseTableBytes) == platform::DataFileFailure::None &&
      SetUpcaseTableFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
    return true;
  InitDefaultUpcaseTable();
  return false;
}

bool InitUpcaseTable() { return LoadUpcaseTable(platform::ExecutableFolder()); }

}  // namespace veltrum::scan
