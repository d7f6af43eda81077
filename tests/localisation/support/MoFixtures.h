// Test fixtures for the localisation suites: catalogues built with gettext's msgfmt
// from PO text written at test time, in temporary folders.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::l10n::test {

using veltrum::testing::ReadFile;
using veltrum::testing::WriteFile;

// The shared temporary folder, in memory: the damaged-catalogue loops write many files.
class TempFolder : public veltrum::testing::TempFolder {
 public:
  TempFolder() : veltrum::testing::TempFolder(Backing::Memory) {}
};

struct PoEntry {
  PoEntry(std::string id_, std::vector<std::string> strs_, std::string plural_ = {},
          std::string context_ = {})
      : id(std::move(id_)), strs(std::move(strs_)), plural(std::move(plural_)),
        context(std::move(context_)) {}
  std::string id;
  std::vector<std::string> strs;  // one translation, or the plural forms
  std::string plural;             // msgid_plural when not empty
  std::string context;            // msgctxt when not empty
};

std::string PoText(const std::vector<PoEntry>& entries, std::string_view charset = "UTF-8",
                   std::string_view pluralForms = "nplurals=2; plural=(n != 1);");

// Writes the PO text beside moPath and compiles it with msgfmt (plus options such as
// "--endianness=big --no-hash"); creates missing folders. Returns moPath. A failing
// msgfmt fails the calling test.
std::string BuildCatalogue(const std::string& moPath, const std::string& poText,
                           const std::string& options = {});

}  // namespace veltrum::l10n::test
