#include "MoFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace veltrum::l10n::test {
namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string PoText(const std::vector<PoEntry>& entries, std::string_view charset,
                   std::string_view pluralForms) {
  std::ostringstream po;
  po << "msgid \"\"\nmsgstr \"\"\n"
     << "\"Project-Id-Version: Veltrum\\n\"\n"
     << "\"Last-Translator: Test Translator <tt@example.org>\\n\"\n"
     << "\"MIME-Version: 1.0\\n\"\n"
     << "\"Content-Type: text/plain; charset=" << charset << "\\n\"\n"
     << "\"Content-Transfer-Encoding: 8bit\\n\"\n"
     << "\"Plural-Forms: " << pluralForms << "\\n\"\n\n";
  for (const PoEntry& e : entries) {
    if (!e.context.empty()) po << "msgctxt " << Quoted(e.context) << "\n";
    po << "msgid " << Quoted(e.id) << "\n";
    if (e.plural.empty()) {
      po << "msgstr " << Quoted(e.strs.empty() ? std::string() : e.strs.front()) << "\n\n";
      continue;
    }
    po << "msgid_plural " << Quoted(e.plural) << "\n";
    for (std::size_t k = 0; k < e.strs.size(); ++k)
      po << "msgstr[" << k << "] " << Quoted(e.strs[k]) << "\n";
    po << "\n";
  }
  return po.str();
}

std::string BuildCatalogue(const std::string& moPath, const std::string& poText,
                           const std::string& options) {
  std::filesystem::create_directories(std::filesystem::path(moPath).parent_path());
  const std::string poPath = moPath + ".po";
  WriteFile(poPath, poText);
  const std::string command = "msgfmt " + options + " -o '" + moPath + "' '" + poPath + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove(poPath);
  return moPath;
}

}  // namespace veltrum::l10n::test
