#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "components/VlGradient.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

using testing::GrabImage;
using toolkit::RGB;

QRgb Pixel(TColor color) { return toolkit::ToQColor(color).rgb(); }

struct GradientFixture : ::testing::Test {
  TVlGradient gradient;
  int paints = 0;
  GradientFixture() {
    gradient.SetStartColor(toolkit::clWhite);
    gradient.SetEndColor(toolkit::clBlack);
    gradient.OnPaint = [this](TVlGradient*, QPainter&) { ++paints; };
  }
};

TEST_F(GradientFixture, LinearStylesDrawOneBandPerPixelWhenStepsExceedTheLength) {
  gradient.resize(50, 10);
  const QImage horizontal = GrabImage(gradient);
  EXPECT_EQ(gradient.Steps(), 100);
  for (int x = 0; x < 50; ++x)
    EXPECT_EQ(horizontal.pixel(x, 5), Pixel(GradientBandColor(toolkit::clWhite, 0, x, 50))) << x;
  EXPECT_NE(horizontal.pixel(49, 5), Pixel(toolkit::clBlack)) << "the end colour itself is not shown";

  gradient.SetStyle(TVlGradientStyle::grVertical);
  gradient.SetSteps(4);
  gradient.resize(7, 40);
  const QImage vertical = GrabImage(gradient);
  const int bandTops[] = {0, 10, 20, 30};
  for (int band = 0; band < 4; ++band) {
    const QRgb expected = Pixel(GradientBandColor(toolkit::clWhite, 0, band, 4));
    EXPECT_EQ(vertical.pixel(3, bandTops[band]), expected) << band;
    EXPECT_EQ(vertical.pixel(3, bandTops[band] + 9), expected) << band;
  }
}

TEST_F(GradientFixture, ZeroStepsDrawAsOne) {
  gradient.resize(30, 20);
  gradient.SetSteps(1);
  const QImage one = GrabImage(gradient);
  gradient.SetSteps(0);
  EXPECT_EQ(GrabImage(gradient), one);
  EXPECT_EQ(one.pixel(29, 19), Pixel(toolkit::clWhite));
}

TEST_F(GradientFixture, ConcentricStylesCapTheBandsAtHalfTheShorterSide) {
  gradient.SetStyle(TVlGradientStyle::grPyramid);
  gradient.resize(300, 81);
  const QImage image = GrabImage(gradient);
  // n = 40: band i starts at round(i * 3.75) across; band 40 has no area at this size,
  // so band 39 is the innermost one shown.
  EXPECT_EQ(image.pixel(0, 40), Pixel(toolkit::clWhite));
  EXPECT_EQ(image.pixel(150, 40), Pixel(GradientBandColor(toolkit::clWhite, 0, 39, 40)));
  for (int band : {1, 10, 39})
    EXPECT_EQ(image.pixel(static_cast<int>(std::nearbyint(band * 3.75)), 40),
              Pixel(GradientBandColor(toolkit::clWhite, 0, band, 40)))
        << band;
}

TEST_F(GradientFixture, EqualColoursGiveOneFlatColourInEveryStyle) {
  gradient.SetEndColor(toolkit::clWhite);
  gradient.resize(40, 30);
  for (auto style : {TVlGradientStyle::grFilled, TVlGradientStyle::grEllipse, TVlGradientStyle::grHorizontal,
                     TVlGradientStyle::grVertical, TVlGradientStyle::grPyramid, TVlGradientStyle::grMount}) {
    gradient.SetStyle(style);
    const QImage image = GrabImage(gradient);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), Pixel(toolkit::clWhite)) << x << "," << y;
  }
}

TEST_F(GradientFixture, OnlyAChangeRebuildsTheBuffer) {
  gradient.resize(20, 20);
  (void)gradient.grab();
  (void)gradient.grab();
  EXPECT_EQ(paints, 1);
  gradient.SetEndColor(toolkit::clBlack);  // the current value
  (void)gradient.grab();
  EXPECT_EQ(paints, 1);
  gradient.SetEndColor(RGB(0, 0, 255));
  (void)gradient.grab();
  EXPECT_EQ(paints, 2);
  gradient.resize(21, 20);
  (void)gradient.grab();
  EXPECT_EQ(paints, 3);
}

TEST(GradientLayoutTest, LoadedRestoresWhatTheAlignmentDoesNotDecide) {
  QWidget parent;
  parent.resize(200, 100);
  TVlGradient gradient(&parent);
  EXPECT_EQ(gradient.geometry(), QRect(0, 0, 200, 100)) << "a new gradient fills its parent";
  gradient.SetLeft(10);
  gradient.SetTop(20);
  gradient.SetWidth(30);
  gradient.SetHeight(40);
  gradient.SetAlign(TAlign::alNone);
  gradient.setGeometry(0, 0, 1, 1);
  gradient.Loaded();
  EXPECT_EQ(gradient.geometry(), QRect(10, 20, 30, 40));
  gradient.SetAlign(TAlign::alTop);
  gradient.Loaded();
  EXPECT_EQ(gradient.geometry(), QRect(0, 0, 30, 40)) << "size restored, alignment keeps the top";
}

// Every style drawn from white to blue, shown to a person; each starts with white at its
// edge, and all but the filled one reach towards blue where their last band lies.
TEST(GradientScreenshotTest, EveryStyle) {
  const TColor start = RGB(255, 255, 255), end = RGB(40, 90, 200);
  const struct {
    TVlGradientStyle style;
    const char* name;
    QPoint last;  // where the band nearest the end colour shows
  } styles[] = {{TVlGradientStyle::grFilled, "filled", {80, 30}},
                {TVlGradientStyle::grEllipse, "ellipse", {80, 30}},
                {TVlGradientStyle::grHorizontal, "horizontal", {159, 30}},
                {TVlGradientStyle::grVertical, "vertical", {80, 59}},
                {TVlGradientStyle::grPyramid, "pyramid", {80, 30}},
                {TVlGradientStyle::grMount, "mount", {80, 30}}};
  for (const auto& c : styles) {
    SCOPED_TRACE(c.name);
    TVlGradient gradient;
    gradient.SetStyle(c.style);
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.resize(160, 60);
    const QImage shot = testing::SaveScreenshot(gradient, QStringLiteral("gradient-") + c.name);
    ASSERT_EQ(shot.size(), QSize(160, 60));
    EXPECT_EQ(shot.pixel(0, 0), Pixel(start));
    const QRgb last = shot.pixel(c.last);
    EXPECT_EQ(testing::ColourDistance(last, Pixel(end)) < testing::ColourDistance(last, Pixel(start)), c.style != TVlGradientStyle::grFilled)
        << QColor(last).name().toStdString();
  }
}

}  // namespace
}  // namespace veltrum::components
