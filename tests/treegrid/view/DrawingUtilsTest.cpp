// The drawing utilities as pure tables: blending, ellipsis, wrapping, drag rectangles.
#include "treegrid/DrawingUtils.h"

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

// Ten pixels per character.
const TTextMeasurer kFixedPitch = [](const QString& s) { return static_cast<int>(s.size()) * 10; };

QImage Filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(BlendRect, ConstantAlphaAndColour) {
  QImage image = Filled(4, 4, qRgba(100, 50, 200, 255));
  BlendRect(nullptr, image, QRect(0, 0, 4, 4), QPoint(0, 0), rbConstantAlphaAndColor, 0, toolkit::RGB(0, 0, 0));
  EXPECT_EQ(image.pixel(1, 1), qRgba(100, 50, 200, 255)) << "alpha 0 keeps the pixels";
  BlendRect(nullptr, image, QRect(0, 0, 4, 4), QPoint(0, 0), rbConstantAlphaAndColor, 128,
            toolkit::RGB(201, 0, 100));
  // Each byte is the mean of old and colour, rounded down; alpha meets the colour's 0.
  EXPECT_EQ(image.pixel(2, 3), qRgba(150, 25, 150, 127));
}

TEST(BlendRect, SourceModesAndBias) {
  QImage source = Filled(2, 2, qRgba(200, 200, 200, 128));
  QImage destination = Filled(2, 2, qRgba(0, 0, 0, 0));
  BlendRect(&source, destination, QRect(0, 0, 2, 2), QPoint(0, 0), rbConstantAlpha, 256, 100);
  EXPECT_EQ(qRed(destination.pixel(0, 0)), 255) << "bias clamps at 255";
  destination = Filled(2, 2, qRgba(0, 0, 0, 0));
  BlendRect(&source, destination, QRect(0, 0, 2, 2), QPoint(0, 0), rbPerPixelAlpha, 0, 0);
  EXPECT_EQ(qRed(destination.pixel(1, 1)), 100) << "weight is the source alpha 128";
  destination = Filled(2, 2, qRgba(0, 0, 0, 0));
  BlendRect(&source, destination, QRect(0, 0, 2, 2), QPoint(0, 0), rbMasterAlpha, 128, -10);
  EXPECT_EQ(qRed(destination.pixel(1, 1)), 40) << "(128*128/256)=64: 200*64/256 - 10";
}

TEST(BlendRect, RectangleIsClampedToBothImages) {
  QImage source = Filled(3, 3, qRgba(255, 255, 255, 255));
  QImage destination = Filled(4, 4, qRgba(0, 0, 0, 255));
  // Source rectangle and target both reach outside; only the overlap changes.
  BlendRect(&source, destination, QRect(-2, -2, 10, 10), QPoint(1, 1), rbConstantAlpha, 256, 0);
  EXPECT_EQ(qRed(destination.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(destination.pixel(1, 1)), 0) << "source (-2,-2) does not exist";
  EXPECT_EQ(qRed(destination.pixel(3, 3)), 255) << "source (0,0) lands at (3,3)";
  BlendRect(nullptr, destination, QRect(-100, -100, 1000, 1000), QPoint(-50, 70), rbConstantAlphaAndColor, 128, 0);
}

TEST(EllipsizeText, Boundaries) {
  struct Case {
    QString text;
    int width;
    const char* expected;
  } cases[] = {
      {"Hello", 80, "Hello"},  // text and ellipsis fit: unchanged
      {"Hello", 50, "He..."},  // the search counts the ellipsis for the whole text too
      {"Hello", 49, "H..."},   // one character plus the ellipsis (30)
      {"Hello", 30, ""},       // no character fits beside the ellipsis, width = ellipsis
      {"Hello", 20, ""},       // narrower than the ellipsis
      {"Hello", 0, ""},
      {"", 100, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EllipsizeText(kFixedPitch, c.text, c.width), QString(c.expected)) << c.width;
  EXPECT_EQ(EllipsizeText(kFixedPitch, QStringLiteral("Hello"), 35, 5), QStringLiteral("Hel..."));
}

TEST(WrapText, LongWordsDoubleBlanksAndReadingOrder) {
  EXPECT_EQ(WrapText(kFixedPitch, QStringLiteral("abcdefghij"), 30, false), QStringLiteral("abc\ndef\nghi\nj"));
  EXPECT_EQ(WrapText(kFixedPitch, QStringLiteral("abcdef"), 5, false), QStringLiteral("a\nb\nc\nd\ne\nf"))
      << "nothing fits: one character per line";
  // Two blanks give an empty word that still costs its separating blank.
  EXPECT_EQ(WrapText(kFixedPitch, QStringLiteral("a  b"), 30, false), QStringLiteral("a \nb"));
  EXPECT_EQ(WrapText(kFixedPitch, QStringLiteral("one two three"), 70, true), QStringLiteral("three\none two"));
  EXPECT_EQ(WrapText(kFixedPitch, QStringLiteral("  \t "), 70, false), QString());
}

TEST(ComputeDragRectangles, AllEightCases) {
  const int W = 100, H = 50;
  auto box = [](const QRect& r) { return std::array<int, 4>{r.x(), r.y(), r.width(), r.height()}; };
  using A = std::array<int, 4>;
  struct Case {
    int dx, dy;
    A scroll, sample1, sample2, draw1, draw2;  // scroll as edges; others x,y,w,h; {-1..} = unchanged
  };
  const A keep{-1, -1, -1, -1};
  const Case cases[] = {
      {5, 0, {0, 0, 95, 50}, {0, 0, 5, 50}, keep, {95, 0, 5, 50}, keep},
      {5, -3, {0, 3, 95, 50}, {0, 0, 5, 50}, {5, 47, 95, 3}, {0, 0, 95, 3}, {95, 0, 5, 50}},
      {5, 3, {0, 0, 95, 47}, {0, 0, 5, 50}, {5, 0, 95, 3}, {0, 47, 95, 3}, {95, 0, 5, 50}},
      {0, -3, {0, 3, 100, 50}, keep, {0, 47, 100, 3}, keep, {0, 0, 100, 3}},
      {0, 3, {0, 0, 100, 47}, keep, {0, 0, 100, 3}, keep, {0, 47, 100, 3}},
      {-5, 3, {5, 0, 100, 50}, {0, 0, 95, 3}, {95, 0, 5, 50}, {0, 0, 5, 50}, {5, 47, 95, 3}},
      {-5, 0, {5, 0, 100, 50}, {95, 0, 5, 50}, keep, {0, 0, 5, 50}, keep},
      {-5, -3, {5, 3, 100, 50}, {0, 47, 95, 3}, {95, 0, 5, 50}, {0, 0, 5, 50}, {5, 0, 95, 3}},
  };
  for (const Case& c : cases) {
    TDragRectangles r;
    const QRect unchanged(-1, -1, -1, -1);
    r.SampleRect1 = r.SampleRect2 = r.DrawRect1 = r.DrawRect2 = unchanged;
    ComputeDragRectangles(W, H, c.dx, c.dy, r);
    const std::string where = std::to_string(c.dx) + "," + std::to_string(c.dy);
    EXPECT_EQ(box(r.ClipRect), (A{0, 0, 100, 50})) << where;
    EXPECT_EQ((A{r.ScrollRect.left(), r.ScrollRect.top(), r.ScrollRect.left() + r.ScrollRect.width(),
                 r.ScrollRect.top() + r.ScrollRect.height()}),
              c.scroll)
        << where;
    EXPECT_EQ(box(r.SampleRect1), c.sample1) << where;
    EXPECT_EQ(box(r.SampleRect2), c.sample2) << where;
    EXPECT_EQ(box(r.DrawRect1), c.draw1) << where;
    EXPECT_EQ(box(r.DrawRect2), c.draw2) << where;
  }
}

TEST(ColorToListColor, NoneAndDefault) {
  EXPECT_EQ(ColorToListColor(toolkit::clNone), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToListColor(toolkit::clDefault), 0xFF000000u);
  EXPECT_EQ(ColorToListColor(toolkit::RGB(1, 2, 3)), 0x030201u);
}

}  // namespace
}  // namespace veltrum::grid
