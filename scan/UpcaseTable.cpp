// The process-wide upper-case table and its start-up load from "upcase.dat".
#include "scan/UpcaseTable.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Folders.h"

namespace veltrum::scan {
namespace {

constexpr std::array<char16_t, kUpcaseTableUnits> DefaultTable() {
  std::array<char16_t, kUpcaseTableUnits> table{};
  for (std::size_t unit = 0; unit < kUpcaseTableUnits; ++unit) {
    table[unit] = static_cast<char16_t>(unit >= u'a' && unit <= u'z' ? unit & ~0x20u : unit);
  }
  return table;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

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
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::size_t>(status.st_size) == kUpcaseTableBytes) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file) {
      std::vector<std::uint8_t> bytes(kUpcaseTableBytes);
      if (std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size()) {
        return SetUpcaseTableFromBytes(bytes);
      }
    }
  }
  InitDefaultUpcaseTable();
  return false;
}

bool InitUpcaseTable() { return LoadUpcaseTable(platform::ExecutableFolder()); }

}  // namespace veltrum::scan
