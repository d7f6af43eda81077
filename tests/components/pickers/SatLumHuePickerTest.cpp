#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <functional>

#include <algorithm>

#include "components/VlFixedEditPopUp.h"
#include "components/pickers/SatLumHuePicker.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

using toolkit::RGB;

struct CombinedFixture : ::testing::Test {
  TSatLumHuePicker picker;
  int changes = 0;
  CombinedFixture() {
    picker.OnChange = [this](QObject*) { ++changes; };
  }
};

TEST_F(CombinedFixture, ANewPickerSelectsRed) {
  EXPECT_EQ(picker.SelectedColor(), RGB(255, 0, 0));
  EXPECT_EQ(picker.HuePicker()->Hue(), 0);
  EXPECT_EQ(picker.SquarePicker()->MarkerPosition(), QPoint(255, 0));
  EXPECT_EQ(picker.GetSelectedHexColor(), "FF0000");
}

TEST_F(CombinedFixture, ANewHueTakesTwoAssignmentsToSettle) {
  picker.SetSelectedColor(RGB(0, 128, 0));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(picker.SelectedColor(), RGB(0, 255, 0)) << "hue 120 at the square's previous saturation and luminance";
  picker.SetSelectedColor(RGB(0, 128, 0));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(picker.SelectedColor(), RGB(0, 128, 0));
  EXPECT_EQ(picker.SquarePicker()->SelectedColor(), RGB(0, 128, 0));
}

// A hint that is up is asked for again at once, also with the pointer still: on either
// half it follows the value the keys give the picker.
TEST_F(CombinedFixture, TheHintsFollowTheValueWhileTheyAreUp) {
  picker.SetHPickerHintFormat("Hue: %h");
  picker.SetSLPickerHintFormat("Hex: %hex");
  picker.SetShowHint(true);
  picker.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
  const struct {
    const char* half;
    QWidget* control;
    std::function<QString()> hint;
  } halves[] = {
      {"bar", picker.HuePicker(), [&] { return picker.HuePicker()->HintText(); }},
      {"square", picker.SquarePicker(), [&] { return HintLines(picker.SquarePicker()->HintText()); }},
  };
  for (const auto& half : halves) {
    SCOPED_TRACE(half.half);
    picker.SetSelectedColor(RGB(0, 128, 0));  // green: the keys below go to red
    picker.SetSelectedColor(RGB(0, 128, 0));
    // Qt asks for the hint once the pointer rests; after that only the re-show asks again.
    QCursor::setPos(half.control->mapToGlobal(QPoint(half.control->width() / 2, half.control->height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == half.hint(); }, 5000));
    const QString before = QToolTip::text();
    QTest::keyClick(picker.HuePicker(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_NE(half.hint(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::text() == half.hint(); }, 5000));
    QToolTip::hideText();
  }
}

TEST_F(CombinedFixture, UserInputOnEitherHalfReports) {
  picker.show();
  QTest::keyClick(picker.SquarePicker(), Qt::Key_Down);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(picker.SelectedColor(), picker.SquarePicker()->SelectedColor());
  EXPECT_EQ(picker.LValue(), picker.SquarePicker()->Luminance());
  changes = 0;
  QTest::keyClick(picker.HuePicker(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(changes, 2) << "the square's report, then the bar's";
  EXPECT_EQ(picker.SquarePicker()->Hue(), 360);
  EXPECT_TRUE(picker.Manual());
}

TEST_F(CombinedFixture, FocusGoesToTheBarAndResizeKeepsItsWidth) {
  picker.show();
  QApplication::setActiveWindow(&picker);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  picker.setFocus();
  EXPECT_TRUE(picker.HuePicker()->hasFocus());
  picker.resize(400, 300);
  EXPECT_EQ(picker.HuePicker()->geometry(), QRect(360, 0, 40, 300));
  EXPECT_EQ(picker.SquarePicker()->geometry(), QRect(0, 8, 358, 284));
  picker.resize(10, 5);
  (void)picker.grab();
}

// Each half shows the menu given for it on a right click; without one, nothing shows.
TEST_F(CombinedFixture, EachHalfShowsItsOwnMenu) {
  QMenu barMenu, squareMenu;
  QMenu* shown = nullptr;
  const TPopupMenuShower previous = SetPopupMenuShower([&](QMenu* menu, const QPoint&) { shown = menu; });
  picker.SetHPickerPopupMenu(&barMenu);
  picker.SetSLPickerPopupMenu(&squareMenu);
  EXPECT_EQ(picker.HPickerPopupMenu(), &barMenu);
  picker.show();
  const struct {
    QWidget* half;
    QMenu* menu;
  } cases[] = {{picker.HuePicker(), &barMenu}, {picker.SquarePicker(), &squareMenu}};
  for (const auto& c : cases) {
    shown = nullptr;
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), c.half->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(c.half, &click);
    EXPECT_EQ(shown, c.menu);
  }
  picker.SetHPickerPopupMenu(nullptr);
  shown = nullptr;
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), picker.HuePicker()->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(picker.HuePicker(), &click);
  EXPECT_EQ(shown, nullptr);
  SetPopupMenuShower(previous);
}

// Each half's pointer shape is kept as given and shown over that half; the default
// shape leaves the half the picker's own pointer.
TEST_F(CombinedFixture, EachHalfKeepsAndShowsItsPointerShape) {
  EXPECT_EQ(picker.HPickerCursor(), toolkit::crDefault);
  EXPECT_EQ(picker.SLPickerCursor(), toolkit::crDefault);
  picker.setCursor(Qt::CrossCursor);
  picker.SetHPickerCursor(toolkit::crDrag);
  picker.SetSLPickerCursor(toolkit::crDrag);
  picker.SetSLPickerCursor(toolkit::crDefault);
  EXPECT_EQ(picker.HPickerCursor(), toolkit::crDrag);
  EXPECT_EQ(picker.SLPickerCursor(), toolkit::crDefault);
  EXPECT_EQ(picker.HuePicker()->cursor().shape(), toolkit::ScreenCursor(toolkit::crDrag).shape());
  EXPECT_EQ(picker.SquarePicker()->cursor().shape(), Qt::CrossCursor);
}

// The halves show hints as the picker does, unless one is given a flag of its own.
TEST_F(CombinedFixture, TheHalvesTakeThePickersShowHint) {
  picker.SetShowHint(true);
  EXPECT_TRUE(picker.HuePicker()->ShowHint());
  EXPECT_TRUE(picker.SquarePicker()->ShowHint());
  picker.SquarePicker()->SetShowHint(false);
  picker.SetShowHint(false);
  picker.SetShowHint(true);
  EXPECT_TRUE(picker.HuePicker()->ShowHint());
  EXPECT_FALSE(picker.SquarePicker()->ShowHint());
}

// A mouse event as the window system delivers it to a half, with the buttons held.
void SendMouse(QWidget& half, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, at, half.mapToGlobal(at), button, held, {});
  QCoreApplication::sendEvent(&half, &event);
}

// While the left button is held on either half the pointer cannot leave it: a move
// outside puts the pointer back at the nearest point inside, where the half picks. Once
// the button is up the pointer is free again.
TEST_F(CombinedFixture, EachHalfKeepsThePointerInsideWhileTheButtonIsHeld) {
  picker.show();
  QApplication::setActiveWindow(&picker);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
  TSatLumPicker& square = *picker.SquarePicker();
  THueBarPicker& bar = *picker.HuePicker();
  const struct {
    QWidget* half;
    QPoint press, outside, kept;
    std::function<bool()> pickedWhereKept;
  } cases[] = {
      {&square, {10, 10}, {-50, 300}, {0, 254}, [&] { return square.Saturation() == 0 && square.Luminance() == 0; }},
      {&bar, {20, 100}, {100, -40}, {39, 0}, [&] { return bar.Hue() == 0; }},
  };
  for (const auto& c : cases) {
    QWidget& half = *c.half;
    SCOPED_TRACE(half.metaObject()->className());
    SendMouse(half, QEvent::MouseButtonPress, c.press, Qt::LeftButton, Qt::LeftButton);
    SendMouse(half, QEvent::MouseMove, c.outside, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(QCursor::pos(), half.mapToGlobal(c.kept));
    EXPECT_TRUE(c.pickedWhereKept());
    SendMouse(half, QEvent::MouseButtonRelease, c.kept, Qt::LeftButton, Qt::NoButton);
    QCursor::setPos(half.mapToGlobal(c.outside));
    SendMouse(half, QEvent::MouseMove, c.outside, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(QCursor::pos(), half.mapToGlobal(c.outside)) << "released with the button";
  }
}

// A parent that paints a pattern of its own under its children.
class PaintedParent : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkMagenta); }
};

// The bar and the combined picker show their parent's painting where they draw nothing
// themselves, or, without the parent's background, their own colour.
TEST(ParentBackgroundTest, ThePickersShowWhatTheirParentPaints) {
  PaintedParent parent;
  parent.resize(400, 300);
  auto* bar = new THueBarPicker(&parent);
  bar->setGeometry(0, 0, 40, 271);
  auto* combined = new TSatLumHuePicker(&parent);
  combined->setGeometry(60, 0, 297, 271);
  const struct {
    QWidget* control;
    std::function<void(bool)> setParentBackground;
    QPoint uncovered;  // a point of the control it draws nothing on itself
  } cases[] = {
      {bar, [&](bool value) { bar->SetParentBackground(value); }, {1, 1}},
      {combined, [&](bool value) { combined->SetParentBackground(value); }, {5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->metaObject()->className());
    const QPoint at = c.control->mapTo(&parent, c.uncovered);
    EXPECT_EQ(testing::GrabImage(parent).pixel(at), QColor(Qt::darkMagenta).rgb());
    c.setParentBackground(false);
    EXPECT_EQ(testing::GrabImage(parent).pixel(at), c.control->palette().color(QPalette::Window).rgb());
  }
}

// The picker as the colour dialog shows it, for a person: the square of the chosen hue
// holds the chosen colour, and the bar beside it every hue from red down.
TEST(CombinedScreenshotTest, DialogPicker) {
  TSatLumHuePicker picker;
  picker.resize(291, 472);
  picker.SetSelectedColor(RGB(40, 120, 200));
  picker.SetSelectedColor(RGB(40, 120, 200));
  const QImage shot = testing::SaveScreenshot(picker, "satlum-hue-picker");
  ASSERT_EQ(shot.size(), QSize(291, 472));
  const auto nearest = [&shot](const QRect& area, QRgb colour) {
    int best = 3 * 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        best = std::min(best, testing::ColourDistance(shot.pixel(x, y), colour));
      }
    }
    return best;
  };
  EXPECT_LE(nearest(picker.SquarePicker()->geometry(), qRgb(40, 120, 200)), 6) << "the chosen colour in the square";
  const QRect bar = picker.HuePicker()->geometry();
  for (const QRgb hue : {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 255, 255), qRgb(0, 0, 255)})
    EXPECT_LE(nearest(bar, hue), 12) << QColor(hue).name().toStdString() << " in the bar";
}

}  // namespace
}  // namespace veltrum::components
