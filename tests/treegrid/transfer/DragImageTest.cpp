// The drag picture: its fade mask, how it follows the pointer, the picture of the
// dragged rows, and a screenshot of it over the tree.
#include "TransferFixture.h"

#include "dragdrop/QtDropAdapter.h"
#include "treegrid/DragImage.h"
#include "tests/support/Shots.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::TransferTree;

TEST(DragImage, FadeMaskFallsOffFromTheCentre) {
  QImage source(2, 2, QImage::Format_ARGB32);
  source.fill(Qt::red);
  QImage mask = source;
  BuildFadeMask(source, mask, std::nullopt);
  EXPECT_EQ(qAlpha(mask.pixel(1, 1)), 255);
  EXPECT_EQ(qAlpha(mask.pixel(0, 1)), 5);  // 255 * exp(-4), rounded
  EXPECT_EQ(qAlpha(mask.pixel(1, 0)), 5);
  EXPECT_EQ(qRed(mask.pixel(0, 0)), 255);  // colours stay

  source.setPixel(1, 1, qRgb(1, 2, 3));
  BuildFadeMask(source, mask, qRgb(1, 2, 3));
  EXPECT_EQ(qAlpha(mask.pixel(1, 1)), 0);  // the colour key is transparent
}

TEST(DragImage, FollowsThePointerWithinItsRestriction) {
  TransferTree t;
  TGTDragImage& image = t.tree.DragImage();
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(Qt::blue);
  image.PrepareDrag(picture, QPoint(100, 100), QPoint(120, 110), false);
  EXPECT_FALSE(image.Visible());  // prepared, not shown yet
  image.ShowDragImage();
  ASSERT_TRUE(image.Visible());
  ASSERT_NE(image.Window(), nullptr);
  EXPECT_EQ(image.GetDragImageRect(), QRect(100, 100, 40, 20));

  EXPECT_FALSE(image.DragTo(QPoint(120, 110)));  // the same point
  EXPECT_TRUE(image.DragTo(QPoint(120, 110), true));
  image.MoveRestriction = dmrHorizontalOnly;
  EXPECT_FALSE(image.WillMoveTo(QPoint(120, 150)));
  EXPECT_FALSE(image.DragTo(QPoint(120, 150)));
  EXPECT_TRUE(image.DragTo(QPoint(160, 150)));  // a move of the picture's whole width
  EXPECT_EQ(image.GetDragImageRect(), QRect(140, 100, 40, 20));
  EXPECT_EQ(image.Window()->pos(), QPoint(140, 100));

  image.EndDrag();
  image.EndDrag();
  EXPECT_TRUE(image.GetDragImageRect().isEmpty());
  EXPECT_EQ(image.Window(), nullptr);
}

TEST(DragImage, PictureOfTheDraggedRows) {
  TransferTree t;
  t.Build("Alpha(Alpha 1,Alpha 2),Beta,Gamma,Delta");
  t.tree.show();
  t.Select({"Alpha 1", "Beta", "Gamma"});
  const QRect beta = t.tree.GetDisplayRect(t.nodes["Beta"], NoColumn, true);
  t.tree.PrepareDragImage(beta.center(), nullptr);  // no data object: the own window
  TGTDragImage& image = t.tree.DragImage();
  image.ShowDragImage();
  ASSERT_TRUE(image.Visible());
  const QRect shown = image.GetDragImageRect();
  EXPECT_EQ(shown.size(), QSize(t.tree.DragWidth, t.tree.DragHeight));
  // Centred on the hot spot.
  EXPECT_EQ(shown.topLeft(), t.tree.viewport()->mapToGlobal(beta.center()) - QPoint(100, 175));
  // The part above the tree's first row is background: transparent through the key.
  const QImage blended = image.BlendedImage();
  EXPECT_EQ(qAlpha(blended.pixel(0, 0)), 0);

  // What the user sees: the picture blended over the tree.
  QImage screen(t.tree.size() + QSize(0, 120), QImage::Format_ARGB32_Premultiplied);
  screen.fill(Qt::white);
  {
    QPainter painter(&screen);
    painter.drawPixmap(0, 0, t.tree.grab());
    const QPoint at = t.tree.mapFromGlobal(shown.topLeft()) + QPoint(30, 25);
    painter.drawImage(at, blended);
  }
  veltrum::testing::SaveTestShot(screen, QStringLiteral("drag-image.png"));

  // A data object hands the picture to the platform's drag instead.
  t.tree.PrepareDragImage(beta.center(), std::make_shared<dragdrop::TMimeDataObject>(
                                             std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{}));
  EXPECT_FALSE(image.Visible());
  EXPECT_FALSE(image.SystemPixmap().isNull());
  image.EndDrag();
}

TEST(DragImage, AHeaderCaptionDragMovesAlongTheHeaderOnly) {
  TransferTree t;
  for (const char* caption : {"Name", "Size"}) t.tree.Header().Columns().Add()->SetText(caption);
  TGTHeader& header = t.tree.Header();
  header.SetOptions(header.Options() | hoVisible | hoDrag | hoRestrictDrag);
  t.tree.show();
  const QPoint start = t.tree.viewport()->mapToGlobal(QPoint(20, -header.Height() / 2));
  header.BeginColumnDrag(start, start);
  TGTDragImage* image = header.ColumnDragImage();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->Visible());
  EXPECT_EQ(image->Transparency, 140);
  EXPECT_EQ(image->PreBlendBias, -50);
  EXPECT_FALSE(image->Fade);
  const QRect before = image->GetDragImageRect();
  header.DragColumnTo(start + QPoint(30, 40));
  EXPECT_EQ(image->GetDragImageRect(), before.translated(30, 0));
  EXPECT_NE(header.DragImageWindow(), nullptr);
  header.EndColumnDrag(start + QPoint(30, 40));
  EXPECT_FALSE(image->Visible());
  EXPECT_EQ(header.DragImageWindow(), nullptr);
}

}  // namespace
}  // namespace veltrum::grid
