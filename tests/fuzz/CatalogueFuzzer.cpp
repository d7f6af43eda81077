// libFuzzer target: .mo catalogues, mapped and copied, and their lookups.
#include <cstddef>
#include <cstdint>

#include "localisation/MoFile.h"
#include "localisation/TextCatalogErrors.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.mo", data, size);
  for (const bool mapped : {true, false}) {
    try {
      l10n::TMoFile catalogue(path, 0, 0, mapped);
      bool found = false;
      for (const char* id : {"", "Cancel", "Open", "Menu\x04Open", "files"})
        (void)catalogue.gettext(id, found);
    } catch (const l10n::ETextCatalog&) {
      // A refused catalogue is a sound answer.
    }
  }
  return 0;
}
