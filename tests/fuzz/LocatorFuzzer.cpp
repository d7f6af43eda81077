// libFuzzer target: the table of catalogues appended to the executable.
#include <cstddef>
#include <cstdint>

#include "localisation/FileLocator.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("program", data, size);
  l10n::TFileLocator locator;
  locator.Analyze(path);
  for (const auto& [name, info] : locator.FileList()) (void)locator.FileExists(locator.BaseDirectory() + name);
  return 0;
}
