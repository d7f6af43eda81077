// libFuzzer target: INI settings files: decoding (encodings, line breaks, sections),
// reading every value back, and writing the content out again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/MemIniFile.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  storage::TMemIniFile ini;
  ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::u16string& section : ini.ReadSections()) {
    for (const std::u16string& line : ini.ReadSectionValues(section)) {
      const std::u16string name = line.substr(0, line.find(u'='));
      (void)ini.ReadString(section, name, u"");
    }
  }
  const std::string bytes = ini.ToBytes();
  storage::TMemIniFile again;
  again.LoadFromBytes(bytes);
  return 0;
}
