#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QAction>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QTest>

#include <functional>
#include <string>

#include "components/PaintEdit.h"
#include "components/VlEdit.h"
#include "components/VlExControls.h"
#include "components/VlFixedEditPopUp.h"
#include "components/VlValidateEdit.h"
#include "platform/toolkit/ParentFlags.h"
#include "storage/utils/Exceptions.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

// Records the menus the edits would show; no menu ever opens.
struct MenuRecorder {
  QMenu* shown = nullptr;
  TPopupMenuShower previous;
  MenuRecorder() {
    previous = SetPopupMenuShower([this](QMenu* menu, const QPoint&) { shown = menu; });
  }
  ~MenuRecorder() { SetPopupMenuShower(previous); }
};

QList<bool> EnabledItems(QMenu* menu) {
  QList<bool> states;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) states << action->isEnabled();
  return states;
}

// Counts the operations a control base calls for Qt's change events.
template <class Base>
class ChangeCounter : public Base {
 public:
  explicit ChangeCounter(QWidget* parent) : Base(parent) {}
  std::string calls;

 protected:
  void EnabledChanged() override { calls += 'E'; }
  void FontChanged() override { calls += 'F'; }
  void ColorChanged() override { calls += 'C'; }
  void ParentColorChanged() override { calls += 'P'; }
  void TextChanged() override { calls += 'T'; }
  void ParentFontChanged() override { calls += 'N'; }
  void VisibleChanged() override { calls += 'V'; }
  void ShowingChanged() override { calls += 'S'; }
  void CursorChanged() override { calls += 'U'; }
  void ShowHintChanged() override { calls += 'H'; }
};

// The self-painted control and the edit turn the same change events into the same
// operations; a palette of the control's own is no parent colour change.
TEST(ControlChangesTest, BothControlBasesCallTheOperationOfEachChange) {
  QWidget parent;
  ChangeCounter<TVlExGraphicControl> control(&parent);
  ChangeCounter<TVlExCustomEdit> edit(&parent);
  const struct {
    const char* what;
    std::function<void()> change;
    std::string calls;
  } cases[] = {
      {"disabled", [&] { parent.setEnabled(false); }, "E"},
      {"parent's font", [&] { parent.setFont(QFont(QStringLiteral("Sans"), 31)); }, "FN"},
      {"own font", [&] { control.setFont(QFont(QStringLiteral("Sans"), 9)); edit.setFont(QFont(QStringLiteral("Sans"), 9)); }, "F"},
      {"cursor", [&] { control.setCursor(Qt::IBeamCursor); edit.setCursor(Qt::CrossCursor); }, "U"},
      {"hint", [&] { control.setToolTip(QStringLiteral("h")); edit.setToolTip(QStringLiteral("h")); }, "H"},
      {"hidden itself", [&] { control.hide(); edit.hide(); }, "V"},
      {"shown itself", [&] { control.show(); edit.show(); }, "V"},
      {"shown with the window", [&] { parent.show(); }, "S"},
      {"parent's palette", [&] { parent.setPalette(QPalette(Qt::darkRed)); }, "CP"},
      // The control's text is its title, the edit's its content set from code.
      {"text", [&] { control.setWindowTitle(QStringLiteral("t")); edit.setText(QStringLiteral("t")); }, "T"},
      {"edit's title", [&] { edit.setWindowTitle(QStringLiteral("u")); }, ""},
      {"own palette", [&] { control.setPalette(QPalette(Qt::blue)); edit.setPalette(QPalette(Qt::blue)); }, "C"},
  };
  for (const auto& c : cases) {
    control.calls.clear();
    edit.calls.clear();
    c.change();
    EXPECT_EQ(control.calls, c.calls) << c.what;
    EXPECT_EQ(edit.calls, c.calls) << c.what;
  }
  edit.calls.clear();
  QTest::keyClicks(&edit, "ab");
  EXPECT_EQ(edit.calls, "") << "typing is the user's change, not one made from code";
}

// An edit that records what it is told about the focus, its children and its keys, with
// a dead zone for the mouse at its left.
class NotifiedEdit : public TVlExCustomEdit {
 public:
  using TVlExCustomEdit::TVlExCustomEdit;
  std::string calls;
  TDlgCodes codes = kEditDlgCodes;

 protected:
  void FocusChanged(QWidget* focused) override { calls += focused == this ? "f " : "F "; }
  void ControlsListChanged(QObject*, bool inserting) override { calls += inserting ? "+ " : "- "; }
  bool WantKey(int key, Qt::KeyboardModifiers) override { return key == Qt::Key_K; }
  bool HitTest(int x, int) override { return x >= 10; }
  void GetDlgCode(TDlgCodes& value) override { value = codes; }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_K) calls += "key ";
    TVlExCustomEdit::keyPressEvent(event);
  }
};

// A window that counts the clicks its controls pass on.
class ClickCountingWindow : public QWidget {
 public:
  int clicks = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

TEST(ExtendedEditTest, FocusChildrenKeysAndPointsAreTheEditsToDecide) {
  ClickCountingWindow window;
  auto* edit = new NotifiedEdit(&window);
  auto* other = new TVlExCustomEdit(&window);
  edit->setGeometry(0, 0, 100, 24);
  int shortcuts = 0;
  auto* shortcut = new QAction(&window);
  shortcut->setShortcut(Qt::CTRL | Qt::Key_K);
  window.addAction(shortcut);
  QObject::connect(shortcut, &QAction::triggered, [&shortcuts] { ++shortcuts; });
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  edit->setFocus();
  other->setFocus();
  delete new QWidget(edit);
  EXPECT_EQ(edit->calls, "f F + - ");

  edit->setFocus();
  edit->calls.clear();
  QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(shortcuts, 0) << "the edit wanted the key";
  EXPECT_EQ(edit->calls, "key ");

  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(window.clicks, 1) << "a point the edit refuses goes to its window";
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(50, 5));
  EXPECT_EQ(window.clicks, 1);

  edit->calls.clear();
  edit->codes = dcWantTab;  // Tab, but no characters
  QTest::keyClick(edit, Qt::Key_Tab);
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(edit->calls, "key ");
  EXPECT_TRUE(edit->hasFocus()) << "the edit took the Tab";
  EXPECT_EQ(edit->text(), "");
  edit->codes = kEditDlgCodes;
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_FALSE(edit->hasFocus()) << "its own set leaves Tab to the window";
}

// An edit that records the calls about its child controls, and whether the child is
// still among its children when each comes.
class ChildListEdit : public TVlExCustomEdit {
 public:
  using TVlExCustomEdit::TVlExCustomEdit;
  std::string calls;

 protected:
  void ControlsListChanging(QObject* control, bool inserting) override { Record("changing", control, inserting); }
  void ControlsListChanged(QObject* control, bool inserting) override { Record("changed", control, inserting); }

 private:
  void Record(const char* call, QObject* control, bool inserting) {
    calls += std::string(call) + (inserting ? "+" : "-") + (children().contains(control) ? "(in) " : "(out) ");
  }
};

// Each change of the child controls is announced by two calls, paired as the toolkit's
// messages pair them; a control that leaves, for another parent or destroyed, is
// announced while it is still a child, and again once it is gone.
TEST(ExtendedEditTest, ChildControlsAreAnnouncedAroundEachChange) {
  ChildListEdit edit;
  edit.show();  // a child with a window of its own is told before it gets another parent
  QWidget elsewhere;
  QPointer<QWidget> child;
  const struct {
    const char* what;
    std::function<void()> change;
    std::string calls;
  } cases[] = {
      {"made inside",
       [&] {
         child = new QWidget(&edit);
         child->show();
       },
       "changing+(in) changed+(in) "},
      {"moved away", [&] { child->setParent(&elsewhere); }, "changed-(in) changing-(out) "},
      {"moved back", [&] { child->setParent(&edit); }, "changing+(in) changed+(in) "},
      {"destroyed", [&] { delete child; }, "changed-(in) changing-(out) "},
      {"no control", [&] { delete new QObject(&edit); }, ""},
  };
  for (const auto& c : cases) {
    edit.calls.clear();
    c.change();
    EXPECT_EQ(edit.calls, c.calls) << c.what;
  }
  auto going = std::make_unique<ChildListEdit>();
  new QWidget(going.get());
  going.reset();  // its children go after it: nothing is announced to what is left of it
}

// An edit that hears of its parent's show-hint flag and keeps its own.
class OwnHintEdit : public TVlExCustomEdit {
 public:
  using TVlExCustomEdit::TVlExCustomEdit;
  int told = 0;

 protected:
  void ParentShowHintChanged() override { ++told; }
};

// The show-hint flag goes down to every control that takes its parent's, through plain
// widgets too; the extended controls hear of it and take it unless they decide
// otherwise, also when they get a new parent.
TEST(ExtendedEditTest, TheShowHintFlagIsTakenFromTheParent) {
  using toolkit::ParentShowHint;
  using toolkit::SetShowHint;
  using toolkit::ShowHint;
  QWidget window, other;
  auto* panel = new QWidget(&window);
  auto* edit = new TVlExCustomEdit(panel);
  auto* graphic = new TVlExGraphicControl(panel);
  auto* own = new OwnHintEdit(panel);
  auto* fixed = new TVlExCustomEdit(panel);
  toolkit::SetParentShowHint(*fixed, false);  // a flag of its own
  SetShowHint(window, true);
  const struct {
    const char* what;
    QWidget* control;
    bool shows;
  } told[] = {{"plain", panel, true}, {"edit", edit, true}, {"graphic", graphic, true},
              {"deciding itself", own, false}, {"own flag", fixed, false}};
  for (const auto& c : told) EXPECT_EQ(ShowHint(*c.control), c.shows) << c.what;
  EXPECT_EQ(own->told, 1);
  EXPECT_TRUE(ParentShowHint(*edit)) << "it still takes its parent's";

  EXPECT_TRUE(ShowHint(*new QWidget(panel))) << "a control made later reads its parent's";
  SetShowHint(other, false);
  edit->setParent(&other);
  EXPECT_FALSE(ShowHint(*edit)) << "taken from the new parent";
  toolkit::SetParentShowHint(*fixed, true);
  EXPECT_TRUE(ShowHint(*fixed)) << "taking the parent's again takes it at once";
}

// Qt's own edit menu of the extended edit sends its clipboard items through the filter.
TEST(ClipboardFilterTest, TheStandardMenuGoesThroughTheFilter) {
  TVlExCustomEdit edit;
  edit.setText("abc");
  edit.selectAll();
  QGuiApplication::clipboard()->setText("clip");
  QStringList shown;
  const TPopupMenuShower previous = SetPopupMenuShower([&](QMenu* menu, const QPoint&) {
    for (QAction* action : menu->actions()) {
      const QString caption = action->text().section('\t', 0, 0).remove('&');
      shown << caption;
      if (caption == "Paste" || caption == "Cut") action->trigger();
    }
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
  edit.SetClipboardCommands(caCopy);
  QCoreApplication::sendEvent(&edit, &click);
  EXPECT_TRUE(shown.contains("Paste")) << shown.join(' ').toStdString();
  EXPECT_EQ(edit.text(), "abc");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip");
  edit.SetClipboardCommands(caPaste);
  QCoreApplication::sendEvent(&edit, &click);
  EXPECT_EQ(edit.text(), "clip") << "a paste let through replaces the selection";
  SetPopupMenuShower(previous);
}

TEST(ClipboardFilterTest, EmptyCommandsBlockEveryShortcutButCopyStillCopiesAlone) {
  TVlCustomEdit edit;
  edit.setText("abc");
  edit.selectAll();
  QGuiApplication::clipboard()->setText("clip");
  edit.SetClipboardCommands(0);
  EXPECT_TRUE(edit.isReadOnly());
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "clip");
  edit.SetClipboardCommands(kAllClipboardCommands);
  edit.selectAll();
  edit.SetClipboardCommands(0);
  edit.setReadOnly(false);  // even writable, the filter holds
  for (Qt::Key key : {Qt::Key_X, Qt::Key_V, Qt::Key_Z}) QTest::keyClick(&edit, key, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "abc");
  edit.SetClipboardCommands(caCopy);
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

TEST(ClipboardFilterTest, CopyAloneMakesReadOnlyAndAllFiveWritable) {
  TVlCustomEdit edit;
  edit.setText("abc");
  edit.SetClipboardCommands(caCopy);
  EXPECT_TRUE(edit.isReadOnly());
  edit.setReadOnly(true);
  edit.SetClipboardCommands(kAllClipboardCommands);
  EXPECT_FALSE(edit.isReadOnly()) << "all five make it writable, even after a manual read-only";
}

TEST(ClipboardFilterTest, ReadOnlyEditIgnoresEverythingButCopy) {
  TVlCustomEdit edit;
  edit.setText("abc");
  edit.setReadOnly(true);
  edit.selectAll();
  QGuiApplication::clipboard()->setText("zz");
  for (TVlClipboardCommand command : {caCut, caPaste, caClear, caUndo}) edit.ClipboardCommand(command);
  EXPECT_EQ(edit.text(), "abc");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "zz");
  edit.ClipboardCommand(caCopy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

TEST(HintColourTest, NoneIsTheApplicationsDefaultTheParentsAnyOtherItself) {
  TVlCustomEdit outer;
  auto* inner = new TVlCustomEdit(&outer);
  outer.SetHintColor(toolkit::RGB(1, 2, 3));
  EXPECT_EQ(ResolveHintColor(toolkit::clDefault, inner), toolkit::RGB(1, 2, 3));
  EXPECT_EQ(ResolveHintColor(toolkit::clNone, inner), ApplicationHintColor());
  EXPECT_EQ(ResolveHintColor(toolkit::RGB(9, 9, 9), inner), toolkit::RGB(9, 9, 9));
  QWidget plain;
  auto* orphan = new TVlCustomEdit(&plain);
  EXPECT_EQ(ResolveHintColor(toolkit::clDefault, orphan), ApplicationHintColor());
}

TEST(ExtendedEditTest, MouseOverIsSetBeforeOnMouseEnterFires) {
  TVlCustomEdit edit;
  bool seen = false;
  edit.OnMouseEnter = [&](QObject*) { seen = edit.MouseOver(); };
  bool afterLeave = true;
  edit.OnMouseLeave = [&](QObject*) { afterLeave = edit.MouseOver(); };
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&edit, &enter);
  EXPECT_TRUE(seen);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&edit, &leave);
  EXPECT_FALSE(afterLeave);
}

TEST(FixedMenuTest, RightClickShowsTheFixedMenuOrTheAssignedOne) {
  MenuRecorder recorder;
  TVlCustomEdit edit;
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
  QCoreApplication::sendEvent(&edit, &click);
  EXPECT_EQ(recorder.shown, GetFixedEditPopup(&edit, false));
  ASSERT_EQ(recorder.shown->actions().size(), 8);
  QMenu own;
  edit.SetPopupMenu(&own);
  QCoreApplication::sendEvent(&edit, &click);
  EXPECT_EQ(recorder.shown, &own);
}

TEST(FixedMenuTest, ReadOnlyEditWithASelectionOffersCopyAndSelectAll) {
  TVlCustomEdit edit;
  edit.setText("hello");
  edit.SetClipboardCommands(caCopy);
  edit.setSelection(0, 2);
  // Undo, Cut, Copy, Paste, Delete, Select All
  EXPECT_EQ(EnabledItems(GetFixedEditPopup(&edit, true)), QList<bool>({false, false, true, false, false, true}));
  edit.selectAll();
  EXPECT_EQ(EnabledItems(GetFixedEditPopup(&edit, true)), QList<bool>({false, false, true, false, false, false}));
  TVlCustomEdit writable;
  writable.setText("x");
  writable.selectAll();
  writable.insert("y");
  EXPECT_EQ(EnabledItems(GetFixedEditPopup(&writable, true)), QList<bool>({true, false, false, true, false, true}));
  GetFixedEditPopup(&writable, false)->actions()[fpiUndo]->trigger();
  EXPECT_EQ(writable.text(), "x");
}

TEST(GroupTest, TypingIntoOneEditClearsTheOthersOfItsGroup) {
  QWidget parent;
  auto* first = new TVlCustomEdit(&parent);
  auto* second = new TVlCustomEdit(&parent);
  auto* outside = new TVlCustomEdit(&parent);
  first->SetGroupIndex(1);
  second->SetGroupIndex(1);
  second->setText("old");
  outside->setText("kept");
  QTest::keyClicks(first, "a");
  EXPECT_EQ(second->text(), "");
  EXPECT_EQ(outside->text(), "kept");
  EXPECT_EQ(first->text(), "a");
}

TEST(WidthLimitTest, TextIsCutToTheLimit) {
  QWidget parent;
  auto* edit = new TVlCustomEdit(&parent);
  edit->MaxPixel().SetLength(50);
  QTest::keyClicks(edit, "WWWWWWWWWWWWWWWWWWWW");
  EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), 50);
  EXPECT_FALSE(edit->text().isEmpty());
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
}

TEST(CaretTest, SizedCaretLivesWhileFocusedAndBitmapResetsTheSize) {
  EXPECT_THROW(TVlCaret(nullptr), storage::EVLException);
  QWidget window;
  auto* edit = new TVlCustomEdit(&window);
  auto* other = new TVlCustomEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->Caret().SetWidth(2);
  edit->setFocus();
  EXPECT_TRUE(edit->Caret().Created());
  other->setFocus();
  EXPECT_FALSE(edit->Caret().Created());
  QImage bitmap(3, 10, QImage::Format_RGB32);
  edit->Caret().SetBitmap(bitmap);
  EXPECT_EQ(edit->Caret().Width(), 0);
  EXPECT_FALSE(edit->Caret().Gray());
}

// The columns where two grabs of a control differ.
QList<int> DifferingColumns(const QImage& a, const QImage& b) {
  QList<int> columns;
  for (int x = 0; x < std::min(a.width(), b.width()); ++x)
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        columns << x;
        break;
      }
  return columns;
}

// A custom caret stands where the platform's caret stood, which it replaces.
TEST(CaretTest, ACustomCaretReplacesThePlatformCaretInItsPlace) {
  const int flashTime = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // a caret that does not blink
  QWidget window;
  auto* edit = new TVlCustomEdit(&window);
  edit->setGeometry(0, 0, 120, 24);
  edit->setText("WWW");
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  const QImage platformCaret = testing::GrabImage(*edit);
  edit->setReadOnly(true);  // a read-only edit shows no caret of the platform's
  const QImage noCaret = testing::GrabImage(*edit);
  edit->setReadOnly(false);
  const QList<int> platformColumns = DifferingColumns(platformCaret, noCaret);
  ASSERT_EQ(platformColumns.size(), 1);
  const int column = platformColumns.front();
  edit->Caret().SetWidth(3);
  ASSERT_TRUE(edit->Caret().Created());
  EXPECT_EQ(DifferingColumns(testing::GrabImage(*edit), noCaret), QList<int>({column, column + 1, column + 2}));
  QApplication::setCursorFlashTime(flashTime);
}

TEST(PasswordTest, TheChosenCharacterStandsForEachCharacter) {
  TVlCustomEdit edit;
  edit.setText("abc");
  edit.SetPasswordChar(u'*');
  EXPECT_EQ(edit.displayText(), "***");
  edit.SetPasswordChar(u'#');
  EXPECT_EQ(edit.displayText(), "###");
  edit.SetThemedPassword(true);  // the style's own character
  EXPECT_NE(edit.displayText(), "###");
  edit.SetThemedPassword(false);
  edit.SetPasswordChar(QChar());
  EXPECT_EQ(edit.displayText(), "abc");
}

// The character a password edit shows is the one it draws: the chosen one, else the
// style's themed one; none while it shows its text.
TEST(PasswordTest, PasswordCharIsTheOneTheEditShows) {
  TVlCustomEdit edit;
  edit.setText("abc");
  EXPECT_TRUE(edit.PasswordChar().isNull());
  edit.SetThemedPassword(true);
  ASSERT_FALSE(edit.PasswordChar().isNull());
  EXPECT_EQ(edit.displayText(), QString(3, edit.PasswordChar()));
  edit.SetThemedPassword(false);
  edit.SetPasswordChar(u'#');
  EXPECT_EQ(edit.PasswordChar(), u'#');
}

// The bounding box of the pixels of a colour, or of the dark ones.
QRect InkOf(const QImage& image, const std::function<bool(QRgb)>& isInk) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (isInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}
bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

// Disabled in colours of its own, a themed password edit paints one password character
// for each character, never the text: two passwords of the same length look the same.
TEST(PasswordTest, ADisabledThemedPasswordNeverShowsItsText) {
  TVlCustomEdit secret, other, clear;
  for (TVlCustomEdit* edit : {&secret, &other, &clear}) {
    edit->resize(160, 26);
    edit->setText(edit == &other ? "xyz" : "abc");
    if (edit != &clear) edit->SetThemedPassword(true);
    edit->SetDisabledColor(toolkit::RGB(255, 255, 0));
    edit->SetDisabledTextColor(toolkit::RGB(0, 0, 0));
    edit->setEnabled(false);
  }
  ASSERT_FALSE(InkOf(testing::GrabImage(clear), IsDark).isEmpty());
  EXPECT_EQ(testing::GrabImage(secret), testing::GrabImage(other));
  EXPECT_NE(testing::GrabImage(secret), testing::GrabImage(clear));
}

// A themed password shows the platform's default font at the size of the edit's own
// font, also after the font changes; the edit's own font comes back when the password
// is themed no more.
TEST(PasswordTest, AThemedPasswordShowsThePlatformsFontAtTheEditsSize) {
  const QFont platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QString ownFamily = platform.family() == "Monospace" ? "Serif" : "Monospace";
  QWidget parent;
  QFont parentFont(ownFamily, 15);
  parent.setFont(parentFont);
  TVlCustomEdit edit(&parent);
  const struct {
    const char* what;
    std::function<void()> change;
    QString family;
    qreal pointSize;
    int pixelSize;
  } cases[] = {
      {"its parent's font", [] {}, ownFamily, 15, -1},
      {"themed", [&] { edit.SetThemedPassword(true); }, platform.family(), 15, -1},
      {"a font of its own", [&] { edit.setFont(QFont(ownFamily, 21)); }, platform.family(), 21, -1},
      {"a size in pixels", [&] { QFont f(ownFamily); f.setPixelSize(30); edit.setFont(f); }, platform.family(), -1, 30},
      {"themed no more", [&] { edit.SetThemedPassword(false); }, ownFamily, -1, 30},
      {"themed again", [&] { edit.setFont(QFont()); edit.SetThemedPassword(true); }, platform.family(), 15, -1},
      {"its parent's font again", [&] { edit.SetThemedPassword(false); parent.setFont(QFont(ownFamily, 17)); }, ownFamily, 17, -1},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(edit.font().family(), c.family) << c.what;
    EXPECT_EQ(edit.font().pointSizeF(), c.pointSize) << c.what;
    EXPECT_EQ(edit.font().pixelSize(), c.pixelSize) << c.what;
  }
}

// An edit that erases its disabled background in green itself.
class GreenBackgroundEdit : public TVlCustomEdit {
 public:
  using TVlCustomEdit::TVlCustomEdit;
  int erased = 0;

 protected:
  bool DoEraseBackground(QPainter& canvas) override {
    ++erased;
    if (isEnabled()) return TVlCustomEdit::DoEraseBackground(canvas);
    canvas.fillRect(EditClientRect(*this), Qt::green);
    return true;
  }
};

// Disabled in colours of its own, the edit paints itself: its own erased background,
// then its text (or one password character for each) in the disabled text colour, where
// the edit lays out its line, placed by its alignment. With the default colours it keeps
// the desktop's disabled look.
TEST(PaintEditTest, TheDisabledEditPaintsItselfInItsColours) {
  const auto makeEdit = [](TVlCustomEdit& edit, const QString& text, TAlignment alignment) {
    edit.resize(160, 26);
    edit.setText(text);
    edit.SetAlignment(alignment);
    edit.setEnabled(false);
  };
  const auto isText = [](QRgb pixel) { return qBlue(pixel) > 100 && qRed(pixel) < 60 && qGreen(pixel) < 60; };
  const struct {
    TAlignment alignment;
    std::function<bool(const QRect& ink, const QRect& line)> placed;
  } alignments[] = {
      {TAlignment::taLeftJustify, [](const QRect& ink, const QRect& line) { return ink.left() - line.left() <= 2; }},
      {TAlignment::taRightJustify, [](const QRect& ink, const QRect& line) { return line.right() - ink.right() <= 2; }},
      {TAlignment::taCenter,
       [](const QRect& ink, const QRect& line) { return std::abs(ink.center().x() - line.center().x()) <= 2; }},
  };
  for (const auto& c : alignments) {
    GreenBackgroundEdit edit;
    makeEdit(edit, "1920", c.alignment);
    edit.SetDisabledTextColor(toolkit::RGB(0, 0, 160));
    const QImage image = testing::GrabImage(edit);
    const QRect ink = InkOf(image, isText);
    ASSERT_FALSE(ink.isEmpty()) << int(c.alignment);
    EXPECT_TRUE(c.placed(ink, EditTextRect(edit))) << int(c.alignment);
    EXPECT_EQ(image.pixel(EditClientRect(edit).topLeft() + QPoint(1, 1)), QColor(Qt::green).rgb());
    EXPECT_GT(edit.erased, 0);
  }
  TVlCustomEdit password, shown;
  for (TVlCustomEdit* edit : {&password, &shown}) {
    makeEdit(*edit, edit == &password ? "abc" : "***", TAlignment::taLeftJustify);
    edit->SetDisabledColor(toolkit::RGB(255, 255, 0));
  }
  password.SetPasswordChar(u'*');
  EXPECT_EQ(testing::GrabImage(password), testing::GrabImage(shown)) << "one password character each";

  TVlCustomEdit own;
  QLineEdit desktops;
  for (QLineEdit* edit : {static_cast<QLineEdit*>(&own), &desktops}) {
    edit->resize(160, 26);
    edit->setText("1920");
    edit->setEnabled(false);
  }
  EXPECT_EQ(testing::GrabImage(own), testing::GrabImage(desktops)) << "the default colours";
}

// A flat edit, or one whose parent is flat while it looks like its parent, has a
// one-pixel border in the window-frame colour, enabled or painting itself disabled.
TEST(PaintEditTest, AFlatEditHasAOnePixelBorder) {
  QWidget parent;
  auto* edit = new TVlCustomEdit(&parent);
  edit->resize(120, 26);
  edit->setText("1920");
  const QRgb frameColour = toolkit::ToQColor(toolkit::clWindowFrame, &edit->palette()).rgb();
  const QRgb baseColour = edit->palette().color(QPalette::Base).rgb();
  const auto flatLook = [&] {
    const QImage image = testing::GrabImage(*edit);
    const int y = image.height() / 2;
    return image.pixel(0, y) == frameColour && image.pixel(image.width() - 1, y) == frameColour &&
           image.pixel(1, y) == baseColour;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool flat;
  } cases[] = {
      {"three-dimensional", [] {}, false},
      {"flat", [&] { edit->SetFlat(true); }, true},
      {"flat and disabled in its own colours",
       [&] {
         edit->SetDisabledTextColor(toolkit::RGB(0, 0, 160));
         edit->setEnabled(false);
       },
       true},
      {"looks like its parent again", [&] { edit->SetParentFlat(true); }, false},
      {"its parent flat", [&] { toolkit::SetCtl3D(parent, false); }, true},
      {"made in a flat parent", [&] { edit = new TVlCustomEdit(&parent); edit->resize(120, 26); }, true},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(flatLook(), c.flat) << c.what;
    EXPECT_EQ(edit->Flat(), c.flat) << c.what;
  }
  EXPECT_TRUE(edit->ParentFlat());
}

// The line the edit paints itself is the line the edit lays out.
TEST(PaintEditTest, TheTextStandsWhereTheEditPutsIt) {
  TVlCustomEdit edit;
  edit.resize(160, 26);
  edit.setText("Wg 1920");
  const QRect own = InkOf(testing::GrabImage(edit), IsDark);
  edit.SetDisabledTextColor(toolkit::RGB(0, 0, 1));
  edit.setEnabled(false);
  EXPECT_EQ(InkOf(testing::GrabImage(edit), IsDark), own);
  std::unique_ptr<QPainter> canvas;
  EXPECT_FALSE(PaintEdit(edit, "x", Qt::AlignLeft, false, toolkit::clGrayText, true, canvas));
  EXPECT_EQ(canvas, nullptr) << "the standard drawing is left to the edit";
}

TEST(PaintEditTest, CentredTextPosition) {
  EXPECT_EQ(EditTextX(QRect(QPoint(2, 0), QPoint(100, 10)), 50, Qt::AlignHCenter, false), 26);
  EXPECT_EQ(EditTextX(QRect(QPoint(2, 0), QPoint(100, 10)), 50, Qt::AlignRight, false), 51);
  EXPECT_EQ(EditTextX(QRect(QPoint(2, 0), QPoint(100, 10)), 50, Qt::AlignRight, true), 2);
}

// A selection given while the edit is being built waits for the text and applies once
// loading ends; afterwards it applies at once.
TEST(SelectionTest, LoadingKeepsTheSelectionUntilLoaded) {
  TVlCustomEdit edit;
  edit.BeginLoading();
  edit.SetSelStart(2);
  edit.SetSelLength(3);
  edit.SetText("hello world");
  EXPECT_FALSE(edit.hasSelectedText());
  edit.Loaded();
  EXPECT_EQ(edit.SelStart(), 2);
  EXPECT_EQ(edit.SelLength(), 3);
  EXPECT_EQ(edit.selectedText(), "llo");
  edit.SetSelStart(6);
  EXPECT_EQ(edit.SelLength(), 0) << "a new start drops the selection";
  edit.SetSelLength(5);
  EXPECT_EQ(edit.selectedText(), "world");
}

TEST(EmptyValueTest, PlaceholderShowsWhileEmptyAndUnfocused) {
  TVlCustomEdit edit;
  edit.SetEmptyValue("(none)");
  EXPECT_EQ(edit.text(), "(none)");
  EXPECT_EQ(edit.GetText(), "");
  EXPECT_TRUE(edit.IsEmptyValueShown());
  EXPECT_EQ(edit.FontColor(), toolkit::ColorToRGB(toolkit::clGrayText, &edit.palette()));
}

// An edit given its placeholder while it was being built shows it once its window is
// made.
TEST(EmptyValueTest, AnEditBuiltWithAPlaceholderShowsItWhenItsWindowIsMade) {
  QWidget window;
  auto* edit = new TVlCustomEdit(&window);
  edit->BeginLoading();
  edit->SetEmptyValue("(none)");
  edit->Loaded();
  EXPECT_EQ(edit->text(), "");
  window.show();
  EXPECT_EQ(edit->text(), "(none)");
  EXPECT_TRUE(edit->IsEmptyValueShown());
  EXPECT_EQ(edit->GetText(), "");
  EXPECT_EQ(edit->FontColor(), toolkit::ColorToRGB(toolkit::clGrayText, &edit->palette()));
}

TEST(EditScreenshotTest, States) {
  TVlValidateEdit edit;
  edit.resize(120, 24);
  edit.SetEditText("1920");
  testing::SaveScreenshot(edit, "validate-edit");
  edit.SetDisabledColor(toolkit::RGB(255, 255, 0));
  edit.SetDisabledTextColor(toolkit::RGB(0, 0, 160));
  edit.setEnabled(false);
  testing::SaveScreenshot(edit, "validate-edit-disabled-yellow");
  const QImage disabled = testing::GrabImage(edit);
  int yellow = 0, text = 0;
  for (int y = 0; y < disabled.height(); ++y)
    for (int x = 0; x < disabled.width(); ++x) {
      const QRgb pixel = disabled.pixel(x, y);
      yellow += pixel == qRgb(255, 255, 0);
      text += qBlue(pixel) > 100 && qRed(pixel) < 60 && qGreen(pixel) < 60;
    }
  EXPECT_GT(yellow, disabled.width() * disabled.height() / 2) << "the disabled background";
  EXPECT_GT(text, 0) << "the text in the disabled text colour";
  TVlValidateEdit money;
  money.resize(160, 24);
  money.SetDisplayFormat(dfFloat);
  money.SetDecimalPlaces(2);
  money.SetDisplayPrefix("≈ ");
  money.SetDisplaySuffix(" MB");
  money.CriticalPoints().SetMaxValue(1000);
  money.CriticalPoints().SetCheckPoints(cpMaxValue);
  money.SetAsFloat(1234.5);
  money.SetFlatHighlighting(true);
  testing::SaveScreenshot(money, "validate-edit-critical");
}

}  // namespace
}  // namespace veltrum::components
