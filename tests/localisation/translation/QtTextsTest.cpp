// Qt's own texts (standard buttons, the file pickers' words) come from Qt's own catalogue
// of the language, the program's texts asked through Qt from the program's catalogue:
// both through the translators the localisation start-up installs on the application.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "LocaleFixture.h"
#include "localisation/ResourceStrings.h"
#include "localisation/TextCatalog.h"

namespace veltrum::l10n {
namespace {

class QtTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    setenv("LANG", "de_DE.UTF-8", 1);
    InitLocalisation({test::LocaleRoot() + "/program", {}});
  }
  void TearDown() override { FinishLocalisation(); }
};

TEST_F(QtTexts, StandardTextsFollowTheLanguage) {
  EXPECT_EQ(DefaultCatalogInstance()->GetCurrentLanguage(), "de_DE");
  EXPECT_EQ(Translate("Scan"), "Durchsuchen");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Apply"), "Anwenden") << "Qt's words for Qt's texts";
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Verzeichnis")
      << "a text of Qt's that the program's catalogue holds in another sense";
  EXPECT_EQ(QCoreApplication::translate("VcRTTI", "Apply"), "Übernehmen") << "the program's own texts";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Suchen in:") << "Qt's own catalogue";

  QDialogButtonBox box(QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");

  SwitchLanguage("fr");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Voir dans :");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Annuler");

  // English has nothing to translate; a language Qt has no catalogue of keeps Qt's words.
  SwitchLanguage("en");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
  SwitchLanguage("xl");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
}

TEST_F(QtTexts, NothingTranslatedAfterShutDown) {
  FinishLocalisation();
  EXPECT_EQ(Translate("Scan"), "Scan");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
  EXPECT_EQ(TranslateResourceText("Cancel"), "Cancel");
}

}  // namespace
}  // namespace veltrum::l10n
