// Lookups in catalogues built by msgfmt in both byte orders, with and without a hash
// table, and in hand-made edge-case catalogues.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "../support/MoFixtures.h"
#include "localisation/MoFile.h"
#include "localisation/TextCatalogErrors.h"

namespace veltrum::l10n {
namespace {

using test::PoEntry;

constexpr int kMessages = 2000;

std::string Id(int k) {
  char text[32];
  std::snprintf(text, sizeof text, "Message %d", k);
  return text;
}

std::string Translation(int k) { return "Nachricht " + std::to_string(k) + " übersetzt"; }

std::vector<PoEntry> BigCatalogue() {
  std::vector<PoEntry> entries;
  for (int k = 0; k < kMessages; ++k) entries.push_back({Id(k), {Translation(k)}});
  entries.push_back({"%d file", {"%d Datei", "%d Dateien"}, "%d files"});
  entries.push_back({"Open", {"Öffnen (Menü)"}, {}, "Menu"});
  entries.push_back({"Open", {"Öffnen"}});
  return entries;
}

struct Variant {
  const char* name;
  const char* options;
  bool swapped;
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

class BuiltCatalogue : public ::testing::TestWithParam<Variant> {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempFolder>();
    po_ = test::PoText(BigCatalogue());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  TMoFile Open() {
    const std::string path = *folder_ / (std::string(GetParam().name) + ".mo");
    test::BuildCatalogue(path, po_, GetParam().options);
    return TMoFile(path, 0, 0);
  }

  static std::unique_ptr<test::TempFolder> folder_;
  static std::string po_;
};
std::unique_ptr<test::TempFolder> BuiltCatalogue::folder_;
std::string BuiltCatalogue::po_;

TEST_P(BuiltCatalogue, FindsEveryMessageAndNothingElse) {
  const TMoFile mo = Open();
  EXPECT_EQ(mo.isSwappedArchitecture(), GetParam().swapped);
  bool found = false;
  for (int k = 0; k < kMessages; ++k) {
    ASSERT_EQ(mo.gettext(Id(k), found), Translation(k)) << k;
    ASSERT_TRUE(found);
  }
  // Before the first, after the last, between entries, and proper prefixes.
  for (const std::string missing : {"", "\x01", "\xff\xff", "Message", "Message 1999x",
                                    "Message 0 ", "Messag", "Open ", "Menu"}) {
    if (missing.empty()) continue;
    EXPECT_EQ(mo.gettext(missing, found), missing);
    EXPECT_FALSE(found) << missing;
  }
  EXPECT_NE(mo.gettext("", found).find("charset=UTF-8"), std::string::npos);
  EXPECT_TRUE(found);
}

TEST_P(BuiltCatalogue, PluralAndContextKeys) {
  const TMoFile mo = Open();
  bool found = false;
  EXPECT_EQ(mo.gettext(std::string("%d file\0%d files", 16), found),
            std::string("%d Datei\0%d Dateien", 19));
  EXPECT_TRUE(found);
  EXPECT_EQ(mo.gettext("%d file", found), "%d file");
  EXPECT_FALSE(found);
  EXPECT_EQ(mo.gettext("Menu\x04Open", found), "Öffnen (Menü)");
  EXPECT_EQ(mo.gettext("Open", found), "Öffnen");
}

INSTANTIATE_TEST_SUITE_P(ByteOrderAndHash, BuiltCatalogue,
                         ::testing::Values(Variant{"little", "", false},
                                           Variant{"little_nohash", "--no-hash", false},
                                           Variant{"big", "--endianness=big", true},
                                           Variant{"big_nohash", "--endianness=big --no-hash", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A catalogue written by hand: entries must come sorted.
std::string HandMadeMo(const std::vector<std::pair<std::string, std::string>>& entries) {
  const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
  std::string table, strings;
  const std::uint32_t o = 28, t = 28 + 8 * n, s = 28 + 16 * n;
  auto put = [](std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  };
  std::string ids, strs;
  for (const auto& [id, str] : entries) {
    put(ids, static_cast<std::uint32_t>(id.size()));
    put(ids, s + static_cast<std::uint32_t>(strings.size()));
    strings += id + '\0';
  }
  for (const auto& [id, str] : entries) {
    put(strs, static_cast<std::uint32_t>(str.size()));
    put(strs, s + static_cast<std::uint32_t>(strings.size()));
    strings += str + '\0';
  }
  std::string out;
  for (std::uint32_t v : {0x950412DEu, 0u, n, o, t, 0u, 0u}) put(out, v);
  return out + ids + strs + strings;
}

TEST(MoFile, SmallCataloguesAndSearchStart) {
  test::TempFolder folder;
  bool found = true;
  struct Case {
    std::vector<std::pair<std::string, std::string>> entries;
    int startIndex, startStep;
  };
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{{"a", "A"}}, 1, 0},
      {{{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}}, 4, 2},
      {{{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}, {"f", "F"}, {"g", "G"}, {"h", "H"}}, 8, 4},
  };
  for (const Case& c : cases) {
    const std::string path = folder / "hand.mo";
    test::WriteFile(path, HandMadeMo(c.entries));
    const TMoFile mo(path, 0, 0);
    EXPECT_EQ(mo.StartIndex(), c.startIndex);
    EXPECT_EQ(mo.StartStep(), c.startStep);
    for (const auto& [id, str] : c.entries) EXPECT_EQ(mo.gettext(id, found), str);
    EXPECT_EQ(mo.gettext("zz", found), "zz");
    EXPECT_FALSE(found);
    EXPECT_EQ(mo.gettext("", found), "");
  }
}

TEST(MoFile, UnusableFilesRaiseNamingTheFile) {
  test::TempFolder folder;
  std::string bad = HandMadeMo({{"a", "A"}});
  bad[0] = 'X';
  test::WriteFile(folder / "badmagic.mo", bad);
  test::WriteFile(folder / "empty.mo", "");
  for (const std::string name : {"badmagic.mo", "empty.mo", "missing.mo"}) {
    try {
      TMoFile mo(folder / name, 0, 0);
      ADD_FAILURE() << name << " was accepted";
    } catch (const ETCIOError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(TMoFile(folder.Path(), 0, 0), ETCIOError);  // a folder
}

// A catalogue the limit of open files keeps from being opened is no damaged one: the
// error names the limit, mapped or copied.
TEST(MoFile, ALimitOfOpenFilesIsNamedAsTheLimit) {
  test::TempFolder folder;
  const std::string path = folder / "fine.mo";
  test::WriteFile(path, HandMadeMo({{"a", "A"}}));
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  for (const bool mapped : {true, false}) {
    const rlimit low{64, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    for (int fd; (fd = ::dup(0)) >= 0;) held.push_back(fd);
    std::exception_ptr raised;
    try {
      const TMoFile mo(path, 0, 0, mapped);
    } catch (...) {
      raised = std::current_exception();
    }
    // The error is looked at once descriptors are free again: a sanitizer's own checks
    // of an object need one.
    for (const int fd : held) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    std::string what;
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const ETCLimitError& error) {
      what = error.what();
    } catch (const ETCIOError& error) {
      what = std::string("not told as the limit: ") + error.what();
    }
    EXPECT_NE(what.find("ulimit -n"), std::string::npos) << mapped << ": " << what;
  }
}

TEST(MoFile, CopyModeReadsTheSameCatalogue) {
  test::TempFolder folder;
  const std::string path = folder / "copy.mo";
  test::WriteFile(path, "padding!" + HandMadeMo({{"a", "A"}, {"b", "B"}}));
  const TMoFile mo(path, 8, 0, false);
  bool found = false;
  EXPECT_EQ(mo.gettext("b", found), "B");
}

}  // namespace
}  // namespace veltrum::l10n
