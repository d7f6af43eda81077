// Damaged, truncated and hostile catalogues: never a read outside the file (the suite
// also runs under AddressSanitizer), and through a translation instance one report
// and untranslated texts instead of an exception on every lookup.
#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <filesystem>
#include <random>

#include "../support/MoFixtures.h"
#include "localisation/FileLocator.h"
#include "localisation/MoFile.h"
#include "localisation/TextCatalog.h"
#include "localisation/TextCatalogErrors.h"

namespace veltrum::l10n {
namespace {

using test::PoEntry;

std::vector<PoEntry> SmallEntries() {
  std::vector<PoEntry> entries;
  for (int k = 0; k < 24; ++k) entries.push_back({"Text " + std::to_string(k), {"Texte " + std::to_string(k)}});
  entries.push_back({"%d item", {"%d élément", "%d éléments"}, "%d items"});
  return entries;
}

class DamagedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempFolder>();
    good_ = test::ReadFile(test::BuildCatalogue(*folder_ / "good.mo", test::PoText(SmallEntries())));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  // Opens the bytes as a catalogue and, when they are accepted, looks up every id.
  static void Exercise(const std::string& bytes) {
    const std::string path = *folder_ / "damaged.mo";
    test::WriteFile(path, bytes);
    std::unique_ptr<TMoFile> mo;
    try {
      mo = std::make_unique<TMoFile>(path, 0, 0);
    } catch (const ETCIOError&) {
      return;
    }
    bool found = false;
    for (const PoEntry& e : SmallEntries()) {
      const std::string result = mo->gettext(e.id, found);
      if (!found) {
        ASSERT_EQ(result, e.id);
      }
    }
    mo->gettext("", found);
    mo->gettext("zzz", found);
  }

  static std::unique_ptr<test::TempFolder> folder_;
  static std::string good_;
};
std::unique_ptr<test::TempFolder> DamagedCatalogue::folder_;
std::string DamagedCatalogue::good_;

TEST_F(DamagedCatalogue, EveryTruncationIsSafe) {
  for (std::size_t length = 0; length < good_.size(); ++length) Exercise(good_.substr(0, length));
}

TEST_F(DamagedCatalogue, BoundedMutationsAreSafe) {
  std::mt19937 random(20261212);
  const std::uint32_t size = static_cast<std::uint32_t>(good_.size());
  const std::uint32_t specials[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, size - 1, size, size + 1};
  std::uint32_t n = 0;
  std::memcpy(&n, good_.data() + 8, 4);
  const std::uint32_t fieldBytes = 28 + 16 * n;  // header and both tables
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good_;
    if (round % 2 == 0) {
      // One header or table field set to an extreme or random value.
      const std::uint32_t at = 4 * (random() % (fieldBytes / 4));
      const std::uint32_t value = random() % 3 == 0 ? static_cast<std::uint32_t>(random())
                                                    : specials[random() % std::size(specials)];
      std::memcpy(bytes.data() + at, &value, 4);
    } else {
      for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k)
        bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    Exercise(bytes);
  }
}

TEST_F(DamagedCatalogue, ReportedOnceAndTheProgramRunsUntranslated) {
  setenv("LANG", "C", 1);
  test::TempFolder locale;
  std::string truncated = good_.substr(0, 40);
  std::string tables = good_;
  const std::uint32_t far = 0xFFFFFF00;
  std::memcpy(tables.data() + 12, &far, 4);
  std::string badMagic = good_;
  badMagic[3] = 0;
  for (const std::string* bytes : {&truncated, &tables, &badMagic}) {
    const std::string mo = locale / "xx/LC_MESSAGES/default.mo";
    std::filesystem::create_directories(locale / "xx/LC_MESSAGES");
    test::WriteFile(mo, *bytes);
    std::vector<QString> reports;
    SetLocalisationReporter([&](const QString& title, const QString& text) {
      EXPECT_EQ(title, "Localization problem");
      reports.push_back(text);
    });
    TFileLocator locator;
    TTextCatalogInstance instance(locator, QFile::decodeName(QByteArray::fromStdString(locale.Path())));
    instance.UseLanguage("xx");
    EXPECT_EQ(instance.gettext("Text 1"), "Text 1");
    EXPECT_EQ(instance.gettext("Text 2"), "Text 2");
    EXPECT_EQ(instance.ngettext("%d item", "%d items", 3), "%d items");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].contains("xx")) << reports[0].toStdString();
    instance.UseLanguage("xx");  // a new language choice tries once more
    EXPECT_EQ(instance.gettext("Text 1"), "Text 1");
    EXPECT_EQ(reports.size(), 2u);
    SetLocalisationReporter({});
  }
}

}  // namespace
}  // namespace veltrum::l10n
