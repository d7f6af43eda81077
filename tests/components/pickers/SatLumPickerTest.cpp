#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "components/pickers/SatLumPicker.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

using toolkit::RGB;

struct SquareFixture : ::testing::Test {
  TSatLumPicker square;
  int changes = 0;
  SquareFixture() {
    square.OnChange = [this](QObject*) { ++changes; };
  }
};

TEST_F(SquareFixture, ANewSquareIsWhiteWithItsMarkerTopLeft) {
  EXPECT_EQ(square.SelectedColor(), toolkit::clWhite);
  EXPECT_EQ(square.MarkerPosition(), QPoint(0, 0));
  EXPECT_EQ(square.size(), QSize(255, 255));
  EXPECT_EQ(HueMaximum, 360) << "the picker puts the 360/255/255 scale in force";
}

TEST_F(SquareFixture, SelectedColorMovesTheMarkerWithoutAnEvent) {
  square.SetSelectedColor(RGB(255, 0, 0));
  EXPECT_EQ(square.Hue(), 0);
  EXPECT_EQ(square.Saturation(), 255);
  EXPECT_EQ(square.Luminance(), 255);
  EXPECT_EQ(square.MarkerPosition(), QPoint(255, 0));
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(square.Manual());
}

TEST_F(SquareFixture, HueIsClampedAnd360PaintsAsZero) {
  const QImage hueZero = square.Square();
  square.SetHue(400);
  EXPECT_EQ(square.Hue(), 360);
  EXPECT_EQ(square.Square(), hueZero);
  EXPECT_EQ(changes, 1);
  square.SetSaturation(300);
  square.SetLuminance(-4);
  EXPECT_EQ(square.Saturation(), 255);
  EXPECT_EQ(square.Luminance(), 0);
}

TEST_F(SquareFixture, ArrowKeysStopAtTheEdges) {
  square.SetSaturation(5);  // mdx = MulDiv(5, 255, 255) = 5
  ASSERT_EQ(square.MarkerPosition().x(), 5);
  changes = 0;
  QTest::keyClick(&square, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(square.MarkerPosition().x(), 5);
  EXPECT_EQ(changes, 0);
  QTest::keyClick(&square, Qt::Key_Left);
  EXPECT_EQ(square.MarkerPosition().x(), 4);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(square.Manual());
}

TEST_F(SquareFixture, WebSafeSnapsTheSquareAndTheSelection) {
  square.SetHue(200);
  square.SetWebSafe(true);
  const QImage& image = square.Square();
  for (int y = 0; y < 256; y += 17)
    for (int x = 0; x < 256; x += 13) {
      const QRgb pixel = image.pixel(x, y);
      for (int channel : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) ASSERT_EQ(channel % 51, 0) << x << "," << y;
    }
  square.SetSelectedColor(RGB(10, 100, 240));
  EXPECT_EQ(square.SelectedColor(), RGB(0, 102, 255));
}

TEST_F(SquareFixture, ClickPicksTheColourUnderThePointer) {
  square.show();
  QApplication::setActiveWindow(&square);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&square));
  QTest::mouseClick(&square, Qt::LeftButton, {}, QPoint(254, 0));
  EXPECT_EQ(square.Saturation(), 255);
  EXPECT_EQ(square.Luminance(), 255);
  EXPECT_EQ(changes, 2) << "press and release each report the pick";
  EXPECT_TRUE(square.hasFocus());
}

TEST_F(SquareFixture, HintShowsTheDialogFormatOnTwoLines) {
  square.SetHintFormat("S: %hslS L: %l\rHex: %hex");
  QTest::mouseMove(&square, QPoint(254, 0));
  square.show();
  QTest::mouseMove(&square, QPoint(254, 0));
  EXPECT_EQ(square.HintText(), "S: 255 L: 128\rHex: FF0101");
  EXPECT_EQ(HintLines(square.HintText()).count('\n'), 1);
}

TEST(SquareSizeTest, TinySquaresNeverDivideByZero) {
  for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(1, 40)}) {
    TSatLumPicker square;
    square.resize(size);
    square.show();
    QTest::mouseClick(&square, Qt::LeftButton, {}, QPoint(0, 0));
    (void)square.grab();
    (void)square.GetColorAtPoint(0, 0);
    EXPECT_GE(square.Saturation(), 0);
    EXPECT_LE(square.Luminance(), 255);
  }
}

// Each marker style over the same square, shown to a person: the square of 255 by 255,
// and each marker drawn its own way.
TEST(SquareScreenshotTest, EveryMarker) {
  const std::pair<TMarkerStyle, const char*> styles[] = {{TMarkerStyle::msCircle, "circle"},
                                                         {TMarkerStyle::msSquare, "square"},
                                                         {TMarkerStyle::msCross, "cross"},
                                                         {TMarkerStyle::msCrossCirc, "crossed-circle"}};
  std::vector<QImage> shots;
  for (const auto& [style, name] : styles) {
    TSatLumPicker square;
    square.SetHue(210);
    square.SetSaturation(170);
    square.SetLuminance(200);
    square.SetMarkerStyle(style);
    shots.push_back(testing::SaveScreenshot(square, QStringLiteral("satlum-") + name));
    EXPECT_TRUE(veltrum::testing::IsDrawn(shots.back(), QSize(255, 255))) << name;
  }
  for (std::size_t a = 0; a < shots.size(); ++a) {
    for (std::size_t b = a + 1; b < shots.size(); ++b)
      EXPECT_NE(shots[a], shots[b]) << styles[a].second << " and " << styles[b].second << " look the same";
  }
}

}  // namespace
}  // namespace veltrum::components
