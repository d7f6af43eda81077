#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include "components/VlValidateEdit.h"
#include "tests/components/edits/LocaleScope.h"

namespace veltrum::components {
namespace {

using testing::LocaleScope;

QString MakeValid(TVlValidateEditDisplayFormat format, const QString& text, int negCurrFormat = 1) {
  TCharRules rules;
  rules.format = format;
  rules.checkChars = CheckCharsFor(format, '.', {}, false);
  rules.negCurrFormat = negCurrFormat;
  return MakeValidFor(rules, text);
}

bool Accepts(TVlValidateEditDisplayFormat format, const QString& text, QChar key, int position, bool selection = false,
             int negCurrFormat = 1) {
  TCharRules rules;
  rules.format = format;
  rules.checkChars = CheckCharsFor(format, '.', {}, false);
  rules.hasSelection = selection;
  rules.negCurrFormat = negCurrFormat;
  return IsValidCharFor(rules, text, key, position);
}

TEST(CharRulesTest, Table) {
  struct Case {
    TVlValidateEditDisplayFormat format;
    const char* text;
    char key;
    int position;
    bool selection;
    bool accepted;
  };
  const Case cases[] = {
      {dfInteger, "12", 'a', 3, false, false},     {dfInteger, "12", '.', 3, false, false},
      {dfInteger, "12", '-', 1, false, true},      {dfInteger, "12", '-', 2, false, false},
      {dfInteger, "-12", '-', 1, false, false},    {dfInteger, "-12", '-', 1, true, true},
      {dfFloat, "1.5", '.', 4, false, false},      {dfFloat, "15", '.', 2, false, true},
      {dfScientific, "1.5", 'e', 4, false, true},  {dfScientific, "1.5e", 'e', 5, false, false},
      {dfScientific, "1.5e", '-', 5, false, true}, {dfScientific, "1.5e", '-', 3, false, false},
      {dfScientific, "", 'e', 1, false, false},    {dfScientific, "1e5", '.', 4, false, false},
      {dfIdentifier, "", '7', 1, false, false},    {dfIdentifier, "", '_', 1, false, true},
      {dfIdentifier, "a", '7', 2, false, true},    {dfHex, "", 'g', 1, false, false},
      {dfAlphabetic, "", 'Z', 1, false, true},     {dfNonCheckChars, "", 'x', 1, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Accepts(c.format, c.text, c.key, c.position, c.selection), c.accepted)
        << static_cast<int>(c.format) << " '" << c.text << "' + " << c.key << " at " << c.position;
}

TEST(CharRulesTest, CurrencySignsFollowTheNegativeFormat) {
  EXPECT_TRUE(Accepts(dfCurrency, "5", '-', 1, false, 1));
  EXPECT_FALSE(Accepts(dfCurrency, "5", '-', 2, false, 1));
  TCharRules rules;
  rules.format = dfCurrency;
  rules.checkChars = CheckCharsFor(dfCurrency, '.', {}, false);
  rules.negCurrFormat = 0;
  QChar key = '(';
  EXPECT_TRUE(IsValidCharFor(rules, "5", key, 1));
  EXPECT_EQ(key, '-') << "format 0 types its parenthesis as a minus";
  EXPECT_TRUE(Accepts(dfCurrency, "12", '-', 2, false, 3)) << "format 3: sign at the end";
}

TEST(CharRulesTest, MakeValidKeepsWhatEachPositionAllows) {
  EXPECT_EQ(MakeValid(dfFloat, "1a2.3.4"), "12.34");
  EXPECT_EQ(MakeValid(dfInteger, "-1-2x3"), "-123");
  EXPECT_EQ(MakeValid(dfScientific, "1.5e-3e"), "1.5e-3");
  EXPECT_EQ(MakeValid(dfCurrency, "(12", 0), "-12");
}

TEST(CharRulesTest, KeypadDecimalTypesTheLocaleSeparator) {
  TCharRules rules;
  rules.format = dfFloat;
  rules.decimalSeparator = ',';
  rules.checkChars = CheckCharsFor(dfFloat, ',', {}, false);
  rules.keypadDecimalForced = true;
  QChar key = '.';
  EXPECT_TRUE(IsValidCharFor(rules, "1", key, 2));
  EXPECT_EQ(key, ',');
}

// A drop arrives after the drag entered the edit, as Qt delivers it.
void Drop(QWidget& target, const QString& text) {
  QMimeData dropped;
  dropped.setText(text);
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
}

struct InputFixture : ::testing::Test {
  LocaleScope locale{"en_US"};
  TVlValidateEdit edit;
  QString Shown() const { return edit.QLineEdit::text(); }
};

TEST_F(InputFixture, TypingFiltersCharactersAndBackspaceAlwaysWorks) {
  QTest::keyClicks(&edit, "1a2.-3");
  EXPECT_EQ(Shown(), "123");
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_Minus);
  EXPECT_EQ(Shown(), "-123");
  QTest::keyClick(&edit, Qt::Key_End);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "-12");
  EXPECT_EQ(edit.EditText(), "-12") << "typing updates the value text, unformatted";
}

// Typing over a selection types where the selection starts, whichever end the cursor
// is at: a sign replaces a selected number however it was selected.
TEST_F(InputFixture, ASignTypedOverASelectionLandsWhereTheSelectionStarts) {
  const struct {
    const char* how;
    std::function<void(TVlValidateEdit&)> select;
  } selections[] = {
      {"Ctrl+A", [](TVlValidateEdit& e) { QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier); }},
      {"End, Shift+Home", [](TVlValidateEdit& e) {
         QTest::keyClick(&e, Qt::Key_End);
         QTest::keyClick(&e, Qt::Key_Home, Qt::ShiftModifier);
       }},
      {"Home, Shift+End", [](TVlValidateEdit& e) {
         QTest::keyClick(&e, Qt::Key_Home);
         QTest::keyClick(&e, Qt::Key_End, Qt::ShiftModifier);
       }},
  };
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection.how);
    edit.SetEditText("12");
    selection.select(edit);
    ASSERT_EQ(edit.selectedText(), "12");
    QTest::keyClicks(&edit, "-5");
    EXPECT_EQ(Shown(), "-5");

    edit.SetEditText("34");
    selection.select(edit);
    QInputMethodEvent composed;
    composed.setCommitString("-6");
    QCoreApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(Shown(), "-6") << "committed input-method text";
  }
}

TEST_F(InputFixture, EscapeRestoresTheCommittedTextAndSelectsIt) {
  edit.SetEditText("1920");
  QTest::keyClicks(&edit, "55");
  ASSERT_NE(Shown(), "1920");
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_EQ(Shown(), "1920");
  EXPECT_EQ(edit.selectedText(), "1920");
}

TEST_F(InputFixture, LeavingCommitsWhatWasTyped) {
  QWidget window;
  auto* first = new TVlValidateEdit(&window);
  auto* second = new TVlValidateEdit(&window);
  first->SetDisplayFormat(dfFloat);
  first->SetDecimalPlaces(2);
  int changes = 0;
  first->OnValueChanged = [&](QObject*) { ++changes; };
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus();
  first->selectAll();
  QTest::keyClicks(first, "1234.5");
  EXPECT_EQ(changes, 0) << "no report while typing";
  second->setFocus();
  EXPECT_EQ(first->QLineEdit::text(), "1,234.50");
  EXPECT_EQ(changes, 1);
}

TEST_F(InputFixture, PasteDropAndInputMethodPassTheSameFilter) {
  edit.SetDisplayFormat(dfFloat);
  QGuiApplication::clipboard()->setText("1a2.3.4");
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.EditText(), "12.34");
  // The paste is committed like an assigned value: shown at once with the format's
  // decimals (none here) while the value keeps every digit; leaving the edit commits
  // what it shows.
  EXPECT_EQ(Shown(), "12");
  QFocusEvent leave(QEvent::FocusOut);
  QCoreApplication::sendEvent(&edit, &leave);
  EXPECT_EQ(edit.EditText(), "12");

  edit.SetDisplayFormat(dfInteger);
  edit.clear();
  Drop(edit, "4x5-6");
  EXPECT_EQ(edit.EditText(), "456");

  edit.clear();
  QInputMethodEvent composed;
  composed.setCommitString("7y8");
  QCoreApplication::sendEvent(&edit, &composed);
  EXPECT_EQ(Shown(), "78");
}

TEST_F(InputFixture, ReadOnlyEditRefusesDrops) {
  edit.SetClipboardCommands(caCopy);
  Drop(edit, "99");
  EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace veltrum::components
