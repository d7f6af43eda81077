// libFuzzer target: the registry file: keys, escaped names and hex values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "storage/utils/detail/RegistryFile.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool configured = [] {
    std::filesystem::create_directories(fuzz::FuzzFolder() + "/Veltrum3");
    return setenv("XDG_CONFIG_HOME", fuzz::FuzzFolder().c_str(), 1) == 0;
  }();
  if (!configured) std::abort();
  fuzz::WriteInput("Veltrum3/registry.txt", data, size);
  storage::detail::RegistryFile registry;
  for (const std::u16string root : {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"}) {
    for (const std::u16string& key : registry.SubKeys(root)) {
      if (storage::detail::RegistryKey* found = registry.Find(root + u"\\" + key))
        for (const auto& [name, value] : found->Values) (void)value.Data.size();
    }
  }
  return 0;
}
