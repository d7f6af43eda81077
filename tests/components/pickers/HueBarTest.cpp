#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "components/pickers/HueBarPicker.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

// The colours dialog's bar: vertical, 40 x 271, new arrows on both sides.
struct HueBarFixture : ::testing::Test {
  THueBarPicker bar;
  int changes = 0;
  HueBarFixture() {
    bar.SetLayout(TTrackBarLayout::lyVertical);
    bar.SetArrowPlacement(TSliderPlacement::spBoth);
    bar.SetNewArrowStyle(true);
    bar.resize(40, 271);
    bar.OnChange = [this](QObject*) { ++changes; };
  }
};

TEST_F(HueBarFixture, PickRectOfTheDialogBar) {
  const QRect pick = bar.PickRect();
  EXPECT_EQ(pick.left(), 11);
  EXPECT_EQ(pick.top(), 8);
  EXPECT_EQ(pick.right() + 1, 29);
  EXPECT_EQ(pick.bottom() + 1, 263);
}

// Each bevel draws its own ring: the outer one at the edge, the inner one inside it, a
// space nothing; an inner bevel alone lies at the edge.
TEST_F(HueBarFixture, BevelsDrawTheirRings) {
  using namespace toolkit;
  const struct {
    TBevelCut inner, outer;
    TColor edgeTopLeft, insideTopLeft, edgeBottomRight;
  } cases[] = {
      {TBevelCut::bvRaised, TBevelCut::bvLowered, clBtnShadow, clBtnHighlight, clBtnHighlight},
      {TBevelCut::bvLowered, TBevelCut::bvRaised, cl3DLight, cl3DDkShadow, cl3DDkShadow},
      {TBevelCut::bvSpace, TBevelCut::bvRaised, cl3DLight, cl3DLight, cl3DDkShadow},
      {TBevelCut::bvRaised, TBevelCut::bvNone, clBtnHighlight, clBtnHighlight, clBtnShadow},
  };
  const QRect pick = bar.PickRect();
  const int y = pick.center().y();
  for (const auto& c : cases) {
    bar.SetBevels(c.inner, c.outer, 1, true);
    const QImage image = testing::GrabImage(bar);
    const auto colour = [&](TColor value) { return ToQColor(value, &bar.palette()).rgb(); };
    EXPECT_EQ(image.pixel(pick.left() - 2, y), colour(c.edgeTopLeft)) << int(c.inner) << int(c.outer);
    EXPECT_EQ(image.pixel(pick.left() - 1, y), colour(c.insideTopLeft)) << int(c.inner) << int(c.outer);
    EXPECT_EQ(image.pixel(pick.right() + 2, y), colour(c.edgeBottomRight)) << int(c.inner) << int(c.outer);
  }
}

TEST_F(HueBarFixture, KeysFollowTheLayout) {
  QTest::keyClick(&bar, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(bar.Hue(), 360);
  QTest::keyClick(&bar, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(bar.Hue(), 0);
  QTest::keyClick(&bar, Qt::Key_Down);
  EXPECT_EQ(bar.Hue(), 1);
  EXPECT_EQ(changes, 3) << "one report per key";
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Left);
  EXPECT_EQ(bar.Hue(), 1) << "the cross-axis keys are not the bar's";
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(bar.Manual());
}

TEST_F(HueBarFixture, SelectedColorAlwaysReports) {
  bar.SetSelectedColor(toolkit::RGB(255, 0, 0));
  EXPECT_EQ(changes, 1) << "the hue did not change, the event fires all the same";
  bar.SetSelectedColor(toolkit::RGB(0, 0, 255));
  EXPECT_EQ(bar.Hue(), 240);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(bar.Manual());
}

TEST_F(HueBarFixture, HueZeroAnd360SameColourDifferentArrows) {
  bar.SetHue(0);
  const int zero = bar.HueToPosition(0);
  bar.SetHue(360);
  EXPECT_EQ(bar.SelectedColor(), toolkit::RGB(255, 0, 0));
  EXPECT_NE(bar.HueToPosition(360), zero);
  EXPECT_EQ(bar.HueToPosition(360), 259);
  EXPECT_EQ(bar.PositionToHue(259), 360);
}

TEST_F(HueBarFixture, WheelStepsByTheIncrement) {
  bar.SetIncrement(5);
  QWheelEvent up(QPointF(20, 20), QPointF(20, 20), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                 false);
  QCoreApplication::sendEvent(&bar, &up);
  EXPECT_EQ(bar.Hue(), 5);
  EXPECT_EQ(changes, 1);
}

TEST_F(HueBarFixture, AClickReportsOnceFromThePaint) {
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(20, 8 + 130));
  bar.repaint();
  EXPECT_EQ(bar.Hue(), bar.PositionToHue(130));
  EXPECT_EQ(changes, 1);
  QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(20, 200));
  bar.repaint();
  EXPECT_EQ(changes, 1) << "other buttons are ignored";
  testing::SaveScreenshot(bar, "hue-bar");
}

TEST(HueBarSizeTest, ShortBarsMeanHueZero) {
  THueBarPicker bar;
  bar.SetLayout(TTrackBarLayout::lyVertical);
  for (int length : {0, 1, 12}) {
    bar.resize(40, length);
    EXPECT_EQ(bar.PositionToHue(0), 0);
    EXPECT_EQ(bar.PositionToHue(5), 0);
    EXPECT_GE(bar.HueToPosition(360), 0);
    (void)bar.grab();
  }
}

TEST(HueBarHintTest, TokensTakeTheHue) {
  THueBarPicker bar;
  bar.SetHintFormat("Hue: %h");
  bar.SetHue(200);
  EXPECT_EQ(bar.HintText(), "Hue: 200");
  THueBarPicker horizontal;
  horizontal.SetSelectionIndicator(TSelIndicator::siRect);
  horizontal.SetHue(90);
  testing::SaveScreenshot(horizontal, "hue-bar-horizontal-rect");
}

}  // namespace
}  // namespace veltrum::components
