// Translating a QObject tree, retranslating it after a switch, and the ignore rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "LocaleFixture.h"
#include "TestComponents.h"
#include "localisation/ComponentTranslation.h"
#include "localisation/FileLocator.h"
#include "localisation/TextCatalog.h"
#include "localisation/TextCatalogErrors.h"

namespace veltrum::l10n {
namespace {

class ComponentTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANG", "de", 1);
    instance_ = std::make_unique<TTextCatalogInstance>(locator_, test::LocaleFolder());
    form_.setWindowTitle("Scan");
    label_ = Child<QLabel>("label", "Cancel");
    button_ = Child<QPushButton>("button", "Scan");
    button_->setToolTip("Open");
    edit_ = new QLineEdit(&form_);
    edit_->setPlaceholderText("Cancel");
  }
  void TearDown() override { SetLocalisationReporter({}); }

  template <typename T>
  T* Child(const char* name, const char* text, QObject* parent = nullptr) {
    T* widget = new T(text, parent ? static_cast<QWidget*>(parent) : &form_);
    widget->setObjectName(name);
    return widget;
  }

  QApplication& app_ = test::Application();  // before any widget
  TFileLocator locator_;
  std::unique_ptr<TTextCatalogInstance> instance_;
  QWidget form_;
  QLabel* label_ = nullptr;
  QPushButton* button_ = nullptr;
  QLineEdit* edit_ = nullptr;
};

TEST_F(ComponentTranslation, TranslatesTheTreeAndRetranslatesAfterASwitch) {
  instance_->TranslateComponent(&form_);
  EXPECT_EQ(form_.windowTitle(), "Durchsuchen");
  EXPECT_EQ(label_->text(), "Abbrechen");
  EXPECT_EQ(label_->objectName(), "label");  // names are never translated
  EXPECT_EQ(button_->text(), "Durchsuchen");
  EXPECT_EQ(button_->toolTip(), "Öffnen");
  EXPECT_EQ(edit_->placeholderText(), "Abbrechen");
  ASSERT_NE(FindTextCatalogMarker(&form_), nullptr);

  delete button_;  // its remembered texts go with it
  instance_->UseLanguage("fr");
  instance_->RetranslateComponent(&form_);
  EXPECT_EQ(form_.windowTitle(), "Analyser");
  EXPECT_EQ(label_->text(), "Annuler");
  EXPECT_EQ(edit_->placeholderText(), "Annuler");

  instance_->UseLanguage("xx");
  instance_->RetranslateComponent(&form_);
  EXPECT_EQ(label_->text(), "Cancel");
}

TEST_F(ComponentTranslation, LinesReadOnlyPropertiesAndActions) {
  auto* lines = new test::TLinesComponent(&form_);
  lines->Lines = {"Cancel", "", "Scan"};
  lines->Caption = "Scan";
  auto* bound = new test::TLinesComponent(&form_);  // takes its texts from an action
  bound->Caption = "Scan";
  bound->Action = new QAction("Cancel", &form_);
  instance_->TranslateComponent(&form_);
  EXPECT_EQ(lines->Lines, QStringList({"Abbrechen", "", "Durchsuchen"}));
  EXPECT_EQ(lines->Caption, "Durchsuchen");
  EXPECT_EQ(bound->Caption, "Scan");
  EXPECT_EQ(static_cast<QAction*>(bound->Action)->text(), "Abbrechen");

  instance_->UseLanguage("fr");
  instance_->RetranslateComponent(&form_);
  EXPECT_EQ(lines->Lines, QStringList({"Annuler", "", "Analyser"}));

  // With actions ignored, a bound object is translated like any other.
  QWidget other;
  auto* boundToIgnored = new test::TLinesComponent(&other);
  boundToIgnored->Caption = "Scan";
  boundToIgnored->Action = new QAction("Cancel", &other);
  instance_->TC_IgnoreClass(&QAction::staticMetaObject);
  instance_->TranslateProperties(&other);
  EXPECT_EQ(boundToIgnored->Caption, "Analyser");
  EXPECT_EQ(static_cast<QAction*>(boundToIgnored->Action)->text(), "Cancel");
}

TEST_F(ComponentTranslation, IgnoreRulesAndSeparatelyTranslatedParts) {
  QWidget* panel = new QWidget(&form_);
  panel->setObjectName("panel");
  QLabel* inner = Child<QLabel>("inner", "Cancel", panel);
  QWidget* own = new QWidget(&form_);
  QLabel* ownLabel = Child<QLabel>("ownLabel", "Cancel", own);
  instance_->UseLanguage("fr");
  instance_->TranslateComponent(own);  // translated on its own, in French
  instance_->UseLanguage("de");

  instance_->TC_Ignore(&form_, "panel");
  instance_->TC_Ignore(&form_, ".windowTitle");
  instance_->TC_Ignore(&form_, "button.toolTip");
  instance_->TC_IgnoreClass(&QLineEdit::staticMetaObject);
  instance_->TranslateComponent(&form_);
  EXPECT_EQ(inner->text(), "Cancel");
  EXPECT_EQ(form_.windowTitle(), "Scan");
  EXPECT_EQ(button_->text(), "Durchsuchen");
  EXPECT_EQ(button_->toolTip(), "Open");
  EXPECT_EQ(edit_->placeholderText(), "Cancel");
  EXPECT_EQ(ownLabel->text(), "Annuler");  // not entered by the form's walk
  EXPECT_EQ(label_->text(), "Abbrechen");

  // The one-call rules are gone: a second tree gets everything translated.
  QWidget other;
  other.setWindowTitle("Scan");
  QLineEdit otherEdit(&other);
  otherEdit.setPlaceholderText("Cancel");
  instance_->TranslateProperties(&other);
  EXPECT_EQ(other.windowTitle(), "Durchsuchen");
  EXPECT_EQ(otherEdit.placeholderText(), "Abbrechen");
}

TEST_F(ComponentTranslation, MisuseIsReported) {
  EXPECT_THROW(instance_->RetranslateComponent(&form_), ETCProgrammingError);
  EXPECT_THROW(instance_->TC_Remember(&form_, "windowTitle", QString("Scan")), ETCProgrammingError);

  instance_->TranslateComponent(&form_);
  QStringList reports;
  SetLocalisationReporter([&](const QString& title, const QString&) { reports.append(title); });
  instance_->TranslateComponent(&form_);  // same language: nothing happens
  instance_->UseLanguage("fr");
  instance_->TranslateComponent(&form_);  // should have been RetranslateComponent
  EXPECT_EQ(reports, QStringList({"Error"}));
  EXPECT_EQ(label_->text(), "Abbrechen");

  instance_->TC_IgnoreClass(&QLabel::staticMetaObject);
  try {
    instance_->TC_IgnoreClass(&QLabel::staticMetaObject);
    ADD_FAILURE();
  } catch (const ETCProgrammingError& error) {
    EXPECT_STREQ(error.what(), "You cannot add a class to the ignore list that is already on that list: QLabel.");
  }
  EXPECT_TRUE(instance_->TC_TryGlobalIgnoreClass(&QPushButton::staticMetaObject));
  EXPECT_FALSE(instance_->TC_TryGlobalIgnoreClass(&QPushButton::staticMetaObject));
  EXPECT_THROW(instance_->TC_GlobalIgnoreClass(&QPushButton::staticMetaObject), ETCProgrammingError);
  EXPECT_TRUE(instance_->IsClassIgnored(&QPushButton::staticMetaObject));
  EXPECT_FALSE(instance_->IsClassIgnored(&QWidget::staticMetaObject));
  EXPECT_THROW(instance_->TC_GlobalHandleClass(&QPushButton::staticMetaObject, {}), ETCProgrammingError);
}

TEST_F(ComponentTranslation, HandlersReplaceTheTranslationOfAClass) {
  QStringList handled;
  instance_->TC_GlobalHandleClass(&QLabel::staticMetaObject,
                                  [&](QObject* o) { handled.append(o->objectName()); });
  EXPECT_THROW(instance_->TC_GlobalIgnoreClassProperty(&QLabel::staticMetaObject, "text"), ETCProgrammingError);
  instance_->TranslateComponent(&form_);
  EXPECT_EQ(handled, QStringList({"label"}));
  EXPECT_EQ(label_->text(), "Cancel");
  EXPECT_EQ(button_->text(), "Durchsuchen");
}

}  // namespace
}  // namespace veltrum::l10n
