// The catalogues the program ships, as the build places them beside the executable: the
// language dialog offers English and German by their own names, choosing German switches
// the open window's texts at once (Qt's own dialogs too, each column with a word of its
// own) and stores the choice, and choosing English switches them back.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "WindowFixture.h"
#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/ExportCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/program/VeltrumApplication.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/results/ShownResults.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/ModalDialogs.h"
#include "mainwindow/shared/ProgramHelp.h"
#include "mainwindow/shared/ScanTargets.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/treemap/FileAssociations.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/window/ActionTable.h"
#include "mainwindow/window/SelectLanguageDialog.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "storage/MemIniFile.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow::test {
namespace {

class ShippedLanguages : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Startup().LocaleFolder = QStringLiteral(VELTRUM_LOCALE_DIR);
    l10n::InitLocalisation({"", Startup().LocaleFolder});
  }
  void TearDown() override {
    SetModalRunner({});
    l10n::FinishLocalisation();
    WindowTest::TearDown();
  }
  // Runs "Language..." and picks the entry with the given text; the entries offered.
  QStringList ChooseLanguage(TfrmVeltrumMain& window, const QString& entry, const char* shot = nullptr) {
    QStringList offered;
    SetModalRunner([&](QDialog& dialog) {
      auto& languages = static_cast<TfrmSelectLanguage&>(dialog);
      for (int i = 0; i < languages.cbLanguage->count(); ++i) offered << languages.cbLanguage->itemText(i);
      languages.cbLanguage->setCurrentIndex(languages.cbLanguage->findText(entry));
      if (shot) SaveShot(dialog.grab().toImage(), shot);
      languages.confirmChoice();
      return int(QDialog::Accepted);
    });
    window.chooseLanguage();
    offered.sort();
    return offered;
  }
};

TEST_F(ShippedLanguages, GermanSwitchesTheOpenWindowAndIsStored) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(ChooseLanguage(*window, QStringLiteral("Deutsch (de)"), "language-dialog-shipped.png"),
            (QStringList{QStringLiteral("Deutsch (de)"), QStringLiteral("English (en)")}));
  EXPECT_EQ(Startup().InterfaceLanguage, QStringLiteral("de"));
  struct Shown {
    QString text;
    const char* german;
  };
  for (const Shown& shown : {Shown{window->fileMenu->title(), "Datei"},
                             Shown{window->actDeleteRecycle->text(), "In den Papierkorb verschieben"},
                             Shown{window->actExplorerHere->text(), "Im Dateimanager öffnen"},
                             Shown{window->btnScan->text(), "Einlesen"},
                             Shown{window->pageTabs->tabText(0), "Baumansicht"},
                             Shown{window->vst->ColumnText(2), "Größe"},
                             Shown{window->actLanguage->text(), "Sprache... (de Deutsch)"},
                             Shown{QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:"},
                             Shown{QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Verzeichnis"},
                             Shown{QLocale().toString(1234.5, 'f', 1), "1.234,5"}}) {
    EXPECT_EQ(shown.text, QString::fromUtf8(shown.german));
  }
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Versionsdatum: \\d\\d\\.\\d\\d\\.\\d{4}$"))
                  .match(window->aboutVersionDate->text())
                  .hasMatch())
      << window->aboutVersionDate->text().toStdString();
  QStringList titles;
  for (int column = 0; column < window->vst->ColumnCount(); ++column) titles << window->vst->ColumnText(column);
  EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << titles.join(u'|').toStdString();
  EXPECT_FALSE(titles.contains(window->lblSpace_Used->text().chopped(1))) << "a column shares the drive's word";
  // No action keeps its English caption.
  for (const TActionEntry& entry : ActionEntries()) {
    const QAction* action = window->findChild<QAction*>(QString::fromLatin1(entry.Name));
    ASSERT_NE(action, nullptr) << entry.Name;
    EXPECT_NE(action->text(), ActionCaption(entry)) << entry.Name;
    EXPECT_FALSE(action->text().isEmpty()) << entry.Name;
  }
  SaveShot(window->grab().toImage(), "main-window-german.png");
  storage::TMemIniFile ini(QString::fromStdString(IniFileName()).toStdU16String());
  EXPECT_EQ(ini.ReadString(u"frmVeltrumMain", u"language", u""), u"de");

  ChooseLanguage(*window, QStringLiteral("English (en)"));
  EXPECT_EQ(window->fileMenu->title(), QStringLiteral("File"));
  EXPECT_EQ(window->btnScan->text(), QStringLiteral("Scan"));
  EXPECT_EQ(QLocale().name(), QLocale::system().name()) << "English keeps the user's own formats";
}

// What the window had made in the language it started in follows a switch too: the
// type names are fetched again, the file list's limits take the language's digits (and
// a window started in German has them from the start).
TEST_F(ShippedLanguages, TypeNamesAndListLimitsFollowTheLanguage) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  TFileAssociationDetails& types = window->Treemap().FileAssociations();
  types.Source = [](const QString& extension) { return TFileTypeInfo{QLocale().name() + u' ' + extension, {}}; };
  const auto typeName = [&types] {
    if (types.IndexOf(QStringLiteral(".txt")) < 0) types.AddExtension(QStringLiteral(".txt"));
    types.GetFileIconsAndDescriptions();
    return types.Description(types.IndexOf(QStringLiteral(".txt")));
  };
  EXPECT_NE(typeName(), QStringLiteral("de_DE .TXT"));
  ChooseLanguage(*window, QStringLiteral("Deutsch (de)"));
  EXPECT_EQ(typeName(), QStringLiteral("de_DE .TXT"));
  const auto german = MakeWindow();
  for (const TfrmVeltrumMain* shown : {window.get(), german.get()}) {
    EXPECT_EQ(shown->cbMaxFiles->itemText(0), QStringLiteral("ALLE"));
    EXPECT_EQ(shown->cbMaxFiles->itemText(2), QStringLiteral("1.000"));
  }
}

// A listing read back in German whose lines are damaged and whose folder row states other
// totals than its rows hold: the status line and the Details box tell both in German,
// the counts in German digits and as the right plural, the paths and lines put in.
TEST_F(ShippedLanguages, TheScansWarningsAreInTheChosenLanguage) {
  const std::string date = "2021/05/03 12:00:00";
  const std::string listing = Folder() + "/listing.csv";
  veltrum::testing::WriteFile(listing,
                              "\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n"
                              "\"/d/\",30,12288," + date + ",16,3,0\r\n"
                              "\"/d/a\",10,4096," + date + ",32\r\n"
                              "\"d/b\",10,4096," + date + ",32\r\n"
                              "\"/d/c\",ten,4096," + date + ",32\r\n");
  TScanPickers pickers;
  pickers.OpenFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    return QString::fromStdString(listing);
  };
  SetScanPickers(pickers);
  const auto window = MakeWindow();
  ChooseLanguage(*window, QStringLiteral("Deutsch (de)"));
  window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_CSVFILE));
  window->btnScan->click();
  ASSERT_EQ(window->Results().Loaded.size(), 1u);

  const QString lines = QStringLiteral(
      "2 Zeilen konnten nicht gelesen werden und wurden ausgelassen (Zeilen 4, 5); Zeile 4: der Pfad \"d/b\" ist "
      "nicht absolut");
  const QString totals = QStringLiteral(
      "die Liste enthält unter \"/d\" 2 Dateien, 20 Bytes und 8.192 belegte Bytes weniger, als ihre "
      "Ordnereinträge angeben; die gezeigten Summen sind die ihrer Einträge");
  const QString source = QStringLiteral(" [%1]").arg(QString::fromStdString(listing));
  const QString status = window->lblStatus->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("Einlesen abgeschlossen "))) << status.toStdString();
  EXPECT_TRUE(status.endsWith(QStringLiteral(" - ") + lines + source + QStringLiteral("; ") + totals + source))
      << status.toStdString();
  EXPECT_TRUE(window->lblStatusDetails->text().contains(QStringLiteral("Details"))) << "the link";

  messages_.Requests.clear();
  window->ShowStatusWarnings();
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_EQ(messages_.Requests.front().Content.toStdString(), (lines + source + u'\n' + totals + source).toStdString());
}

// An export the window may not write tells why in German: the file has other hard links
// and lies in a folder others may write, so it is neither replaced nor written into.
TEST_F(ShippedLanguages, AnExportRefusedForItsHardLinksSaysWhyInGerman) {
  const std::string shared = Folder() + "/shared";
  ASSERT_TRUE(std::filesystem::create_directory(shared));
  std::filesystem::permissions(shared, std::filesystem::perms::all);
  veltrum::testing::WriteFile(shared + "/report.csv", "the last report");
  std::filesystem::create_hard_link(shared + "/report.csv", shared + "/linked.csv");
  veltrum::testing::WriteFile(Folder() + "/tree/a.txt", "abc");
  TScanPickers pickers;
  pickers.SelectFolder = [&](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(Folder() + "/tree");
  };
  SetScanPickers(pickers);
  const auto window = MakeWindow();
  ChooseLanguage(*window, QStringLiteral("Deutsch (de)"));
  window->cbDrive->setCurrentIndex(FindTargetByType(window->ScanTargets(), DT_FOLDER));
  window->btnScan->click();
  window->ExportCommands().Seams().ChooseSaveFile = [&](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(shared + "/report.csv");
  };
  messages_.Requests.clear();
  messages_.Answers = {mrYes};  // the file exists: replace it
  window->actExport->trigger();
  ASSERT_FALSE(messages_.Requests.empty());
  EXPECT_EQ(messages_.Requests.back().Content.toStdString(),
            shared + "/report.csv kann nicht ersetzt werden: sie hat weitere harte Verknüpfungen und liegt in einem "
                     "Ordner, in den andere Benutzer schreiben dürfen");
  EXPECT_EQ(veltrum::testing::ReadFile(shared + "/report.csv"), "the last report");
}

// Settings a German window cannot save are told in German, the store's own reason in it:
// a folder stands where the settings file was.
TEST_F(ShippedLanguages, SettingsThatCannotBeSavedAreToldInGerman) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ChooseLanguage(*window, QStringLiteral("Deutsch (de)"));
  ASSERT_TRUE(std::filesystem::remove(IniFileName()));
  ASSERT_TRUE(std::filesystem::create_directory(IniFileName()));
  messages_.Requests.clear();
  window->actDisplayKB->trigger();  // a change to save
  window->close();
  ASSERT_FALSE(messages_.Requests.empty());
  EXPECT_EQ(messages_.Requests.front().Content.toStdString(),
            "\"" + IniFileName() + "\" kann nicht geöffnet werden: ist keine reguläre Datei");
}

// The type names the MIME database carries in English only are the catalogue's; those it
// translates, and texts of the catalogue that name no type, stay as the database gives them.
TEST_F(ShippedLanguages, TypeNamesTheDatabaseLeavesInEnglishAreTranslated) {
  l10n::SwitchLanguage(QStringLiteral("de"));
  const struct {
    const char* comment;
    const char* shown;
  } cases[] = {
      {"Manual page", "Handbuchseite"},
      {"Manual page (compressed)", "Handbuchseite (komprimiert)"},
      {"Tar-Archiv", "Tar-Archiv"},
      {"Folder", "Folder"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(exports::TypeNameInLanguage(QString::fromUtf8(c.comment)).toStdString(), c.shown);
}

// Help opens the manual in the language the window speaks where one ships beside the
// English one, and the English one where none does.
TEST_F(ShippedLanguages, HelpOpensTheManualInTheWindowsLanguage) {
  const veltrum::testing::TempFolder folder;
  const std::string english = folder / "manual.html", german = folder / "manual.de.html";
  veltrum::testing::WriteFile(english, "<html lang=\"en\">");
  veltrum::testing::WriteFile(german, "<html lang=\"de\">");
  l10n::SwitchLanguage(QStringLiteral("de"));
  EXPECT_EQ(ManualInWindowLanguage(english), german);
  std::filesystem::remove(german);
  EXPECT_EQ(ManualInWindowLanguage(english), english);
  veltrum::testing::WriteFile(german, "<html lang=\"de\">");
  l10n::SwitchLanguage(QStringLiteral("en"));
  EXPECT_EQ(ManualInWindowLanguage(english), english);
}

// F1 in a window that speaks German opens the German manual shipped beside the English one.
TEST_F(ShippedLanguages, F1InAGermanWindowOpensTheGermanManual) {
  const veltrum::testing::TempFolder folder;
  const std::string english = folder / "manual.html", german = folder / "manual.de.html";
  veltrum::testing::WriteFile(english, "<html lang=\"en\">");
  veltrum::testing::WriteFile(german, "<html lang=\"de\">");
  InstallProgramHelp(english, "");
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ChooseLanguage(*window, QStringLiteral("Deutsch (de)"));
  QTest::keyClick(window->vst, Qt::Key_F1);
  toolkit::SetApplicationHelpHandler(nullptr);
  ASSERT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(launcher_.calls.front().arguments, (std::vector<std::string>{german, "the-folder-tree"}));
}

// The one error that reaches the user from the message loop is told in their language.
TEST_F(ShippedLanguages, TheOutOfMemoryBoxIsInTheChosenLanguage) {
  l10n::SwitchLanguage(QStringLiteral("de"));
  reportUnhandledException(std::make_exception_ptr(std::bad_alloc()));
  ASSERT_EQ(messages_.Requests.size(), 1u);
  EXPECT_TRUE(messages_.Requests.front().Content.startsWith(QStringLiteral("Nicht genug Arbeitsspeicher: ")))
      << messages_.Requests.front().Content.toStdString();
}

// German captions are longer: the window's fixed minimum holds them all the same.
TEST_F(ShippedLanguages, GermanFitsTheWindowsMinimum) {
  const auto window = MakeWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ChooseLanguage(*window, QStringLiteral("German (de)"));
  window->panWarning->setVisible(true);
  for (QWidget* page : {window->tsTree, window->tsFiles, window->tsAbout}) {
    window->pageTabs->setCurrentWidget(page);
    const QSize contents = ContentsMinimumAt(*window, 960);
    EXPECT_LE(contents.width(), 960) << page->objectName().toStdString();
    EXPECT_LE(contents.height(), 250) << page->objectName().toStdString();
  }
}

}  // namespace
}  // namespace veltrum::mainwindow::test
