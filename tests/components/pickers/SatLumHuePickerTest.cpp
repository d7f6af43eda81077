#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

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

TEST(CombinedScreenshotTest, DialogPicker) {
  TSatLumHuePicker picker;
  picker.resize(291, 472);
  picker.SetSelectedColor(RGB(40, 120, 200));
  picker.SetSelectedColor(RGB(40, 120, 200));
  testing::SaveScreenshot(picker, "satlum-hue-picker");
}

}  // namespace
}  // namespace veltrum::components
