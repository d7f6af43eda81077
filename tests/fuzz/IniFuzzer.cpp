// libFuzzer target: INI settings files: decoding (encodings, line breaks, sections),
// reading every value back (and taking it as a quoted value, as the program's store
// does), and writing the content out again. The input's bytes also stand for one value
// (pairs of bytes as UTF-16 units): quoted, put in a file and read back from its bytes,
// it must come back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "storage/MemIniFile.h"
#include "storage/VlAppIniStorage.h"

using namespace veltrum;

namespace {

void ReadEveryValue(std::string_view bytes) {
  storage::TMemIniFile ini;
  ini.LoadFromBytes(bytes);
  for (const std::u16string& section : ini.ReadSections()) {
    for (const std::u16string& line : ini.ReadSectionValues(section)) {
      const std::u16string name = line.substr(0, line.find(u'='));
      (void)storage::UnquoteValue(ini.ReadString(section, name, u""));
    }
  }
  const std::string written = ini.ToBytes();
  storage::TMemIniFile again;
  again.LoadFromBytes(written);
}

void QuotedValueComesBackWhole(std::string_view bytes) {
  std::u16string value;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    value.push_back(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
  }
  storage::TMemIniFile ini;
  ini.WriteString(u"S", u"V", storage::QuoteValue(value));
  storage::TMemIniFile back;
  back.LoadFromBytes(ini.ToBytes());
  if (storage::UnquoteValue(back.ReadString(u"S", u"V", u"<none>")) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadEveryValue(bytes);
  QuotedValueComesBackWhole(bytes);
  return 0;
}
