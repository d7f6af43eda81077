// The translation instance: language choice, fallbacks, plural rules, line breaks,
// the charset check, catalogue release on a switch, contexts and the language list.
#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <climits>
#include <thread>

#include "../support/MoFixtures.h"
#include "LocaleFixture.h"
#include "localisation/FileLocator.h"
#include "localisation/TextCatalog.h"

namespace veltrum::l10n {
namespace {

class Translation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANG", "C", 1);
    instance_ = std::make_unique<TTextCatalogInstance>(locator_, test::LocaleFolder());
  }
  void TearDown() override { SetLocalisationReporter({}); }

  TFileLocator locator_;
  std::unique_ptr<TTextCatalogInstance> instance_;
};

TEST_F(Translation, LanguageFromLangOnlyWhenNoCodeIsGiven) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  instance_->UseLanguage("");
  EXPECT_EQ(instance_->GetCurrentLanguage(), "fr_FR");
  EXPECT_EQ(instance_->GetPluralRule(), &PluralZeroOneOrOther);
  EXPECT_EQ(instance_->gettext("Cancel"), "Annuler");  // fr_FR falls back to fr

  instance_->UseLanguage("fr_FR.UTF-8");  // an explicit code is used whole
  EXPECT_EQ(instance_->GetCurrentLanguage(), "fr_FR.UTF-8");
  EXPECT_EQ(instance_->gettext("Cancel"), "Annuler");

  instance_->UseLanguage("pt_BR");
  EXPECT_EQ(instance_->gettext("Cancel"), "Cancelar");
  EXPECT_EQ(instance_->GetPluralRule(), &PluralZeroOneOrOther);
  instance_->UseLanguage("pt_PT");
  EXPECT_EQ(instance_->GetPluralRule(), &PluralOneOrOther);

  instance_->UseLanguage("nl_nl");  // the folder is nl_NL: names differ only in case
  EXPECT_EQ(instance_->gettext("Cancel"), "Annuleren");

  EXPECT_EQ(SystemLanguageCodeFromLocaleName("no_NO"), "nb_NO");
  EXPECT_EQ(SystemLanguageCodeFromLocaleName("de_CH"), "de_CH");
  EXPECT_EQ(SystemLanguageCodeFromLocaleName("C"), "C");
}

TEST(PluralRules, Table) {
  struct Case {
    const char* code;
    int number;
    int form;
  };
  const Case cases[] = {
      {"en", 1, 0}, {"de", 0, 1}, {"en", -1, 0}, {"ja", 5, 0}, {"fr", 0, 0}, {"fr", 2, 1},
      {"pt_br", 1, 0}, {"pt_PT", 0, 1}, {"lv", 0, 2}, {"lv", 21, 0}, {"lv", 11, 1},
      {"ga", 1, 0}, {"ga", 2, 1}, {"ga", 3, 2}, {"lt", 21, 0}, {"lt", 22, 1}, {"lt", 12, 2},
      {"ru", 21, 0}, {"uk", 23, 1}, {"hr", 11, 2}, {"cs", 3, 1}, {"sk", 5, 2},
      {"pl", 1, 0}, {"pl", 22, 1}, {"pl", 25, 2}, {"pl", 12, 2},
      {"sl", 101, 0}, {"sl", 2, 1}, {"sl", 4, 2}, {"sl", 5, 3}, {"pl", INT_MIN, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PluralRuleForLanguage(c.code)(c.number), c.form) << c.code << " " << c.number;
}

TEST_F(Translation, PluralForms) {
  instance_->UseLanguage("xx");  // no catalogue: the English rule picks
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 1), "%d file");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", -1), "%d file");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 0), "%d files");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 2), "%d files");

  instance_->UseLanguage("pl");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 1), "%d plik");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 22), "%d pliki");
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 25), "%d plików");

  instance_->UseLanguage("cs");  // the rule wants form 2, the catalogue has two
  EXPECT_EQ(instance_->ngettext("%d file", "%d files", 5), "%d souborů");
}

TEST_F(Translation, LineBreaksHeaderAndProperties) {
  instance_->UseLanguage("de");
  EXPECT_EQ(instance_->gettext("a\nb"), "a\r\nb");
  EXPECT_EQ(instance_->gettext("a\rb"), "ab");
  EXPECT_EQ(instance_->gettext("Line one\r\nLine two"), "Zeile eins\r\nZeile zwei");
  EXPECT_TRUE(instance_->gettext("").contains("Content-Type"));
  EXPECT_EQ(instance_->GetTranslatorNameAndEmail(), "Test Translator <tt@example.org>");
  instance_->UseLanguage("xx");
  EXPECT_EQ(instance_->gettext(""), "");
}

TEST_F(Translation, WrongCharsetTurnsTheDomainOffForGood) {
  int reports = 0;
  SetLocalisationReporter([&](const QString& title, const QString& text) {
    ++reports;
    EXPECT_EQ(title, "Localization problem");
    EXPECT_TRUE(text.startsWith("The translation for the language code xl (in ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(") does not have charset=utf-8 in its Content-Type. Translations are turned off."));
  });
  instance_->UseLanguage("xl");
  EXPECT_EQ(instance_->gettext("Cancel"), "Cancel");
  EXPECT_EQ(instance_->gettext("Cancel"), "Cancel");
  instance_->UseLanguage("de");
  EXPECT_EQ(instance_->gettext("Cancel"), "Cancel");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(locator_.OpenCatalogueCount(), 0u);
}

TEST_F(Translation, SwitchReleasesTheOldCatalogue) {
  instance_->UseLanguage("de");
  EXPECT_EQ(instance_->gettext("Cancel"), "Abbrechen");
  instance_->bindtextdomainToFile("second", test::LocaleFolder() + "/de/LC_MESSAGES/default.mo");
  EXPECT_EQ(instance_->dgettext("SECOND", "Scan"), "Durchsuchen");  // domain names ignore case
  EXPECT_EQ(locator_.OpenCatalogueCount(), 1u);                     // shared by two domains
  instance_->UseLanguage("fr");
  EXPECT_EQ(locator_.OpenCatalogueCount(), 0u);
  EXPECT_EQ(instance_->gettext("Cancel"), "Annuler");
  EXPECT_EQ(locator_.OpenCatalogueCount(), 1u);
  instance_->Enabled = false;
  EXPECT_EQ(instance_->gettext("Cancel"), "Cancel");
}

TEST_F(Translation, Contexts) {
  instance_->UseLanguage("de");
  EXPECT_EQ(instance_->pgettext("Menu", "Open"), "Öffnen (Menü)");
  EXPECT_EQ(instance_->pgettext("Toolbar", "Open"), "Open");
  EXPECT_EQ(instance_->gettext("Open"), "Öffnen");
  EXPECT_EQ(instance_->pdgettext("default", "Menu", "Open"), "Öffnen (Menü)");
  EXPECT_EQ(instance_->pngettext("Menu", "%d file", "%d files", 1), "%d file");
  EXPECT_EQ(instance_->pngettext("Menu", "%d file", "%d files", 2), "%d files");
}

TEST_F(Translation, ListOfLanguages) {
  QStringList list;
  instance_->GetListOfLanguages("default", list);
  list.sort();
  EXPECT_EQ(list, QStringList({"cs", "de", "fr", "nl_nl", "pl", "pt", "xl"}));

  instance_->bindtextdomain("nowhere", test::LocaleFolder() + "/missing");
  instance_->GetListOfLanguages("nowhere", list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(LanguageList, AppendedAndOnDiskListedOnce) {
  test::TempFolder folder;
  const std::string de = test::BuildCatalogue(folder / "locale/de/LC_MESSAGES/default.mo",
                                              test::PoText({{"Cancel", {"Abbrechen"}}}));
  std::string exe = "program" + BeginMarker();
  const std::size_t B = exe.size();
  auto put = [&exe](std::int64_t v) {
    for (int k = 0; k < 8; ++k) exe.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * k)) & 0xFF));
  };
  const std::string bytes = test::ReadFile(de);
  exe += bytes;
  const std::int64_t first = static_cast<std::int64_t>(exe.size() - B);
  for (const std::string name : {"locale/DE/LC_MESSAGES/default.mo", "locale/sv_se/LC_MESSAGES/default.mo"}) {
    put(static_cast<std::int64_t>(exe.size() - B + 24 + name.size()));
    put(0);
    put(static_cast<std::int64_t>(bytes.size()));
    exe += name;
  }
  put(0);
  put(first);
  exe += EndMarker();
  test::WriteFile(folder / "program", exe);

  TFileLocator locator;
  locator.Analyze(folder / "program");
  setenv("LANG", "sv_SE", 1);
  TTextCatalogInstance instance(locator, QFile::decodeName(QByteArray::fromStdString(folder / "locale")));
  QStringList list;
  instance.GetListOfLanguages("default", list);
  EXPECT_EQ(list, QStringList({"de", "sv_SE"}));
  EXPECT_EQ(instance.gettext("Cancel"), "Abbrechen");  // sv_SE lives only in the executable
}

TEST_F(Translation, LookupsOnOtherThreadsDuringSwitches) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        const QString r = instance_->gettext("Cancel");
        if (r != "Abbrechen" && r != "Annuler" && r != "Cancel") ++wrong;
      }
    });
  }
  for (int k = 0; k < 300; ++k) instance_->UseLanguage(k % 2 == 0 ? "de" : "fr");
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace veltrum::l10n
