// Captions through Translate with a test catalogue, and the language command and dialog
// over a temporary locale folder.
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <thread>

#include "../../localisation/support/MoFixtures.h"
#include "WindowFixture.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/program/LocalisationMessages.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/window/LanguageList.h"
#include "mainwindow/window/LocaleFolders.h"
#include "mainwindow/window/SelectLanguageDialog.h"
#include "mainwindow/window/StyledComboItems.h"
#include "storage/MemIniFile.h"

namespace veltrum::mainwindow::test {
namespace {

using l10n::test::BuildCatalogue;
using l10n::test::PoEntry;
using l10n::test::PoText;

class WindowLanguage : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    locale_ = Folder() + "/locale";
    // German translates the GB caption but not the TB one.
    BuildCatalogue(locale_ + "/de/LC_MESSAGES/default.mo",
                   PoText({PoEntry("Display GB values", {"GB-Werte anzeigen"}), PoEntry("Scan", {"Durchsuchen"}),
                           PoEntry("Language", {"Sprache"})}));
    BuildCatalogue(locale_ + "/da/LC_MESSAGES/default.mo", PoText({PoEntry("Scan", {"Skan"})}));
    Startup().LocaleFolder = QString::fromStdString(locale_);
    l10n::InitLocalisation({"", Startup().LocaleFolder});
  }
  void TearDown() override {
    SetModalRunner({});
    l10n::FinishLocalisation();
    WindowTest::TearDown();
  }
  std::string locale_;
};

TEST_F(WindowLanguage, CatalogueProblemsAreToldInAMessageBox) {
  QDir().mkpath(QString::fromStdString(locale_ + "/xx/LC_MESSAGES"));
  l10n::test::WriteFile(locale_ + "/xx/LC_MESSAGES/default.mo", "not a catalogue at all");
  BuildCatalogue(locale_ + "/yy/LC_MESSAGES/default.mo", PoText({PoEntry("Scan", {"Scan"})}, "ISO-8859-1"));
  const TLocalisationMessages messages;
  struct Case {
    const char* language;
    const char* told;
  };
  for (const Case& c : {Case{"xx", "cannot be used"}, Case{"yy", "does not have charset=utf-8"}}) {
    SCOPED_TRACE(c.language);
    messages_.Requests.clear();
    Startup().InterfaceLanguage = QString::fromLatin1(c.language);
    l10n::SwitchLanguage(Startup().InterfaceLanguage);
    const auto window = MakeWindow();  // its captions: the catalogue is reported once
    ASSERT_EQ(messages_.Requests.size(), 1u);
    const TMessageRequest& request = messages_.Requests.front();
    EXPECT_EQ(request.Owner, nullptr);
    EXPECT_EQ(request.Caption, QStringLiteral("Localization problem"));
    EXPECT_EQ(request.CommonButtons, unsigned(cbOK));
    EXPECT_TRUE(request.Content.contains(QLatin1String(c.told))) << request.Content.toStdString();
    EXPECT_EQ(window->actScan->text(), QStringLiteral("Scan"));
  }
  // A problem found by a lookup on a worker thread is shown on the UI thread.
  messages_.Requests.clear();
  std::thread([] { l10n::ReportLocalisationProblem(QStringLiteral("Localization problem"), QStringLiteral("worker")); })
      .join();
  EXPECT_TRUE(messages_.Requests.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests.front().Content, QStringLiteral("worker"));
}

TEST_F(WindowLanguage, CaptionsComeFromTheCatalogueAndTbFollowsGb) {
  Startup().InterfaceLanguage = QStringLiteral("de");
  l10n::SwitchLanguage(QStringLiteral("de"));
  const auto window = MakeWindow();
  EXPECT_EQ(window->actScan->text(), QStringLiteral("Durchsuchen"));
  EXPECT_EQ(window->actDisplayGB->text(), QStringLiteral("GB-Werte anzeigen"));
  EXPECT_EQ(window->actDisplayTB->text(), QStringLiteral("TB-Werte anzeigen"));
  EXPECT_EQ(window->actLanguage->text(), QStringLiteral("Sprache... (de Deutsch)"));
  EXPECT_EQ(window->fileMenu->title(), QStringLiteral("File"));
}

TEST_F(WindowLanguage, EnglishKeepsTheDesignedCaptionsAndEveryRunResetsTheDriveValues) {
  const auto window = MakeWindow();
  EXPECT_EQ(window->actDisplayTB->text(), QStringLiteral("Display TB values"));
  EXPECT_EQ(window->actLanguage->text(), QStringLiteral("Language... (en English)"));
  EXPECT_EQ(window->actExport->text(), QStringLiteral("Export to CSV file..."));
  window->lblDrive->setText(QStringLiteral("/home"));
  window->lblStatus->setText(QStringLiteral("Scanning"));
  window->DoFormLocalisation(false);
  EXPECT_EQ(window->lblDrive->text(), QStringLiteral("n/a"));
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Ready..."));
}

// Each language by its own name: a German reader looks for "Deutsch".
TEST_F(WindowLanguage, DialogListsLanguageFoldersByTheirOwnNames) {
  const QStringList folders{QStringLiteral("de"), QStringLiteral(".hidden"), QStringLiteral("PT_br"),
                            QStringLiteral("xx"), QStringLiteral("pt_BR")};
  const TLanguageChoices choices = LanguageChoices(folders, QStringLiteral("pt_BR"));
  ASSERT_EQ(choices.Entries.size(), 4u);
  EXPECT_EQ(choices.Entries[0].Text, QStringLiteral("Deutsch (de)"));
  EXPECT_EQ(choices.Entries[1].Text, QStringLiteral("Português (pt_BR)"));
  EXPECT_EQ(choices.Entries[2].Text, QStringLiteral("(xx)"));
  EXPECT_EQ(choices.Selected, 1);
  EXPECT_EQ(LanguageCodeOf(choices.Entries[1]), QStringLiteral("pt_BR"));
  EXPECT_EQ(LanguageCodeOf(choices.Entries[2]), QStringLiteral("xx"));
  EXPECT_EQ(LanguageChoices(folders, QStringLiteral("en")).Selected, -1);
}

TEST_F(WindowLanguage, LocaleFolderListsFoldersOnlyAndFindsRegionalVariants) {
  QDir(QString::fromStdString(locale_)).mkpath(QStringLiteral("pt_BR"));
  QDir(QString::fromStdString(locale_)).mkpath(QStringLiteral(".hidden"));
  l10n::test::WriteFile(locale_ + "/plain", "not a folder");
  QStringList names = LocaleSubfolders(Startup().LocaleFolder);
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("da"), QStringLiteral("de"),
                                QStringLiteral("pt_BR")}));
  EXPECT_EQ(FindLocaleFolder(Startup().LocaleFolder, QStringLiteral("pt")), QStringLiteral("pt_BR"));
  EXPECT_EQ(FindLocaleFolder(Startup().LocaleFolder, QStringLiteral("DE")), QStringLiteral("de"));
  EXPECT_EQ(DefaultLanguageCodeFor(Startup().LocaleFolder, QStringLiteral("fr")), QStringLiteral("en"));
  EXPECT_EQ(DefaultLanguageCodeFor(QStringLiteral("/nonexistent"), QStringLiteral("de")), QStringLiteral("en"));
}

TEST_F(WindowLanguage, OkSwitchesLanguageAndSavesIt) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  SetModalRunner([](QDialog& dialog) {
    auto& languages = static_cast<TfrmSelectLanguage&>(dialog);
    languages.cbLanguage->setCurrentIndex(languages.cbLanguage->findText(QStringLiteral("Dansk (da)")));
    WindowTest::SaveShot(dialog.grab().toImage(), "language-dialog.png");
    languages.confirmChoice();
    return int(QDialog::Accepted);
  });
  window->chooseLanguage();
  EXPECT_EQ(Startup().InterfaceLanguage, QStringLiteral("da"));
  EXPECT_EQ(window->actScan->text(), QStringLiteral("Skan"));
  EXPECT_EQ(window->actLanguage->text(), QStringLiteral("Language... (da Dansk)"));
  storage::TMemIniFile ini(QString::fromStdString(IniFileName()).toStdU16String());
  EXPECT_EQ(ini.ReadString(u"frmVeltrumMain", u"language", u""), u"da");
}

TEST_F(WindowLanguage, DarkDialogPaintsItsItemsInTheDarkColours) {
  const auto window = MakeWindow();
  window->SetupVeltrumTheme(2);
  TfrmSelectLanguage dark(window.get());
  dark.SetupLanguages(QStringLiteral("de"), Startup().LocaleFolder);
  EXPECT_NE(dynamic_cast<TStyledComboItems*>(dark.cbLanguage->itemDelegate()), nullptr);
  dark.cbLanguage->showPopup();
  QApplication::processEvents();
  WindowTest::SaveShot(dark.cbLanguage->view()->window()->grab().toImage(), "language-list-dark.png");
  dark.cbLanguage->hidePopup();
  window->SetupVeltrumTheme(1);
  TfrmSelectLanguage light(window.get());
  EXPECT_EQ(dynamic_cast<TStyledComboItems*>(light.cbLanguage->itemDelegate()), nullptr);
}

TEST_F(WindowLanguage, CancelChangesNothing) {
  const auto window = MakeWindow();
  SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
  window->chooseLanguage();
  EXPECT_EQ(Startup().InterfaceLanguage, QStringLiteral("en"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(IniFileName())));
}

TEST(LanguageList, HoldsTheDesignedLinesAndNames) {
  EXPECT_EQ(LanguageLines().size(), 197);
  EXPECT_EQ(GetLanguageName(QStringLiteral("de_CH")), QStringLiteral("Swiss German"));
  EXPECT_EQ(GetLanguageName(QStringLiteral("da")), QStringLiteral("Danish "));
  EXPECT_EQ(GetLanguageName(QStringLiteral("DE")), QString());
  EXPECT_EQ(LanguageLines().back(), QStringLiteral("zh_CHT Chinese - Traditional"));
  EXPECT_EQ(LanguageCaption(QStringLiteral("Language"), QStringLiteral("xx"), QString()),
            QStringLiteral("Language... (xx)"));
}

TEST(LanguageList, OwnNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"de", "Deutsch"},
      {"fr", "Français"},
      {"pt_BR", "Português"},
      {"en", "English"},                  // not the locale data's "American English"
      {"en_GB", "British English"},       // English keeps its list names
      {"no", "Norwegian"},                // the locale data knows it only as "nb"
      {"zh_CHS", "Chinese - Simplified"}, // a code the locale data does not know as written
      {"xx", ""},
  };
  for (const auto& [code, name] : cases)
    EXPECT_EQ(GetLanguageOwnName(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

}  // namespace
}  // namespace veltrum::mainwindow::test
