#include <gtest/gtest.h>

#include <QPainter>

#include "components/ComponentArt.h"
#include "components/PngIconList.h"

namespace veltrum::components {
namespace {

QImage Solid(QRgb colour, int size = 4) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(PngEffectsTest, BlendAndGreyscaleFollowTheirFormulas) {
  QImage opaque = Solid(qRgb(255, 0, 0));
  ApplyPngBlend(opaque, 127);
  EXPECT_EQ(qAlpha(opaque.pixel(0, 0)), 128) << "255 / 256 * 128, half to even";

  QImage palette(2, 2, QImage::Format_Indexed8);
  palette.setColorTable({qRgb(10, 20, 30)});
  palette.fill(0);
  ApplyPngBlend(palette, 127);
  EXPECT_EQ(qAlpha(palette.pixel(0, 0)), 127) << "grey and palette pictures take the amount itself";

  QImage red = Solid(qRgb(255, 0, 0));
  ApplyPngGreyscale(red, 255);
  EXPECT_EQ(red.pixel(0, 0), qRgb(76, 76, 76));

  // Fading first, then greying: the grey keeps the faded alpha.
  QImage both = Solid(qRgb(255, 0, 0));
  ApplyPngBlend(both, 127);
  ApplyPngGreyscale(both, 255);
  EXPECT_EQ(both.pixel(0, 0), qRgba(76, 76, 76, 128));
}

TEST(PngEffectsTest, MasksBecomeAlpha) {
  QImage mask(2, 1, QImage::Format_RGB32);
  mask.setPixel(0, 0, qRgb(0, 0, 0));
  mask.setPixel(1, 0, qRgb(200, 0, 0));
  const QImage picture = ColorAndMaskToPng(Solid(qRgb(1, 2, 3), 2), mask);
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 200);
  EXPECT_EQ(qAlpha(ColorAndMaskToPng(Solid(qRgb(1, 2, 3), 2), mask, true).pixel(1, 0)), 55);

  QImage keyed = Solid(qRgb(255, 0, 255), 2);
  keyed.setPixel(1, 1, qRgb(9, 9, 9));
  const QImage masked = MaskColorToPng(keyed, toolkit::clFuchsia);
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(1, 1)), 255);
}

struct PngListFixture : ::testing::Test {
  TPngIconList list{nullptr, 4, 4};
  void AddThree() {
    list.AddPng(Solid(qRgb(255, 0, 0)));
    list.AddPng(Solid(qRgb(0, 255, 0)));
    list.AddPng(Solid(qRgb(0, 0, 255)));
  }
  QRgb ItemColour(int index) { return list.PngImages().Items(index)->PngImage().pixel(0, 0); }
};

TEST_F(PngListFixture, MoveKeepsPicturesAndOwnImagesInStep) {
  AddThree();
  list.Move(0, 2);
  EXPECT_EQ(ItemColour(0), qRgb(0, 255, 0));
  EXPECT_EQ(ItemColour(1), qRgb(0, 0, 255));
  EXPECT_EQ(ItemColour(2), qRgb(255, 0, 0));
  EXPECT_EQ(list.GetImage(2).pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(list.Count(), 3);
}

TEST_F(PngListFixture, InsertAndReplaceKeepTheOwnImagesInStep) {
  AddThree();
  list.InsertPng(1, Solid(qRgb(9, 9, 9)));
  list.ReplaceMasked(3, Solid(qRgb(255, 0, 255)), toolkit::clFuchsia);
  const QRgb expected[] = {qRgb(255, 0, 0), qRgb(9, 9, 9), qRgb(0, 255, 0), qRgba(255, 0, 255, 0)};
  ASSERT_EQ(list.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ItemColour(i), expected[i]) << i;
    EXPECT_EQ(list.GetImage(i).pixel(0, 0), expected[i]) << i;
  }
  list.Delete(0);
  EXPECT_EQ(list.GetImage(0).pixel(0, 0), qRgb(9, 9, 9));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.PngImages().Count(), 0);
}

TEST_F(PngListFixture, ANewSizeEmptiesTheListAndTheSameSizeKeepsIt) {
  AddThree();
  list.SetWidth(4);
  EXPECT_EQ(list.PngImages().Count(), 3);
  list.SetWidth(8);
  EXPECT_EQ(list.PngImages().Count(), 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(PngListFixture, CallsThroughTheBaseReachThePngList) {
  toolkit::TCustomImageList& base = list;
  QImage mask(4, 4, QImage::Format_RGB32);
  mask.fill(qRgb(255, 255, 255));
  EXPECT_EQ(base.Add(Solid(qRgb(1, 2, 3)), mask), 0);
  ASSERT_EQ(list.PngImages().Count(), 1);
  EXPECT_EQ(list.PngImages().Items(0)->Background(), toolkit::clNone);
  EXPECT_EQ(qAlpha(ItemColour(0)), 255);
}

TEST_F(PngListFixture, BadIndicesAreRefusedWithoutTouchingTheList) {
  AddThree();
  list.Delete(-1);
  list.Delete(3);
  EXPECT_EQ(list.PngImages().Count(), 3);
  EXPECT_THROW(list.Move(-1, 0), toolkit::EImageListError);
  EXPECT_THROW(list.Move(0, 3), toolkit::EImageListError);
  EXPECT_THROW(list.InsertPng(-1, Solid(qRgb(0, 0, 0))), toolkit::EImageListError);
  EXPECT_THROW(list.Replace(7, Solid(qRgb(0, 0, 0)), QImage()), toolkit::EImageListError);
  EXPECT_EQ(list.PngImages().Count(), 3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.AddPng(QImage()), -1);
}

TEST_F(PngListFixture, DisabledDrawingFadesToAboutHalf) {
  AddThree();
  QImage canvas(8, 4, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    list.Draw(painter, 0, 0, 0, true);
    list.Draw(painter, 4, 0, 0, false);
    list.Draw(painter, 0, 0, 99, true);  // no such item: nothing drawn
  }
  EXPECT_EQ(qAlpha(canvas.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(canvas.pixel(4, 0)), 128);

  list.SetEnabledImages(false);
  EXPECT_EQ(qAlpha(list.GetImage(0).pixel(0, 0)), 128) << "the list's own images carry the effect";
}

TEST(PlainImageListTest, BehavesAsTheBase) {
  toolkit::TImageList plain(nullptr, 4, 4);
  QImage mask(4, 4, QImage::Format_RGB32);
  mask.fill(qRgb(0, 0, 0));
  mask.setPixel(0, 0, qRgb(255, 255, 255));
  plain.Add(Solid(qRgb(9, 9, 9)), mask);
  EXPECT_EQ(qAlpha(plain.GetImage(0).pixel(0, 0)), 0) << "a white mask pixel is transparent in a plain list";
  EXPECT_EQ(plain.GetImage(0).pixel(1, 1), qRgb(9, 9, 9));
  const QImage fetched = PngFromImageList(plain, 0);
  EXPECT_EQ(qAlpha(fetched.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(fetched.pixel(1, 1)), 255);
  EXPECT_TRUE(PngFromImageList(plain, 5).isNull());
  EXPECT_THROW(plain.Move(0, 1), toolkit::EImageListError);
}

TEST(ComponentArtTest, OurImagesFillTheSmallAndLargeLists) {
  TPngIconList small(nullptr, 16, 16);
  TPngIconList large(nullptr, 256, 256);
  FillSmallImages(small);
  FillLargeImages(large);
  ASSERT_EQ(small.Count(), 3);
  ASSERT_EQ(large.Count(), 5);
  EXPECT_EQ(small.PngImages().Items(2)->Name(), "PngImage2");
  EXPECT_EQ(large.PngImages().Items(0)->Name(), "folder icon large");
  EXPECT_EQ(large.PngImages().Items(4)->Name(), "hard drive large");
  EXPECT_EQ(large.PngImages().Items(1)->PngImage().size(), QSize(256, 256));
  EXPECT_EQ(large.PngImages().Items(1)->Background(), toolkit::clWindow);
  EXPECT_FALSE(ArtImage("glyph-default").isNull());
}

}  // namespace
}  // namespace veltrum::components
