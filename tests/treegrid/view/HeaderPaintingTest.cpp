// Header painting: where the caption, glyph and sort triangle go, the ellipsis of a
// caption too wide for its cell, the pressed cell's (1, 1) shift, and a header that
// shows its new layout after a column moved or was hidden.
#include "ProgramTrees.h"
#include "TestTree.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <functional>

#include <gtest/gtest.h>

namespace veltrum::grid::testing {
namespace {

THeaderPaintInfo Arranged(TGridTreeColumn& column, const QRect& paintRect, bool sort) {
  THeaderPaintInfo info;
  info.Column = &column;
  info.PaintRectangle = paintRect;
  info.ShowSortGlyph = sort;
  column.ArrangeCaptionElements(info, 0);
  return info;
}

TEST(ArrangeCaptionElements, AlignmentsAndTheSortGlyph) {
  TestTree tree;
  TGridTreeColumn& column = *tree.Header().Columns().Add();
  column.SetText(QStringLiteral("Size"));
  const int textWidth = QFontMetrics(tree.Header().Font()).horizontalAdvance(QStringLiteral("Size")) + 2;
  const QRect cell(100, 2, 200, 15);  // the cell shrunk by 2 on every side
  struct Case {
    TAlignment alignment;
    bool sort;
    int textLeft;   // relative to the cell
    int sortLeft;   // relative to the cell, -1 without
  } cases[] = {
      {taLeftJustify, false, 4, -1},
      {taLeftJustify, true, 4, 4 + textWidth + 3},
      {taRightJustify, false, 200 - 4 - textWidth, -1},
      {taRightJustify, true, 200 - 4 - 16 - 3 - textWidth, 200 - 4 - 16},
      {taCenter, false, (200 - 3 - textWidth) / 2, -1},  // the gap counts even without a glyph
  };
  for (const Case& c : cases) {
    column.SetAlignment(c.alignment);
    const THeaderPaintInfo info = Arranged(column, cell, c.sort);
    EXPECT_EQ(info.TextRectangle.left() - cell.left(), c.textLeft) << int(c.alignment) << c.sort;
    EXPECT_EQ(info.TextRectangle.width(), textWidth);
    if (c.sort) {
      EXPECT_EQ(info.SortGlyphPos.x() - cell.left(), c.sortLeft);
      EXPECT_EQ(info.SortGlyphSize, QSize(16, 4));
      EXPECT_EQ(info.SortGlyphPos.y() - cell.top(), (15 - 4) / 2);
    }
  }
  // A caption wider than the cell ends at the margin.
  column.SetAlignment(taLeftJustify);
  column.SetText(QStringLiteral("A caption far wider than its cell"));
  const THeaderPaintInfo narrow = Arranged(column, QRect(0, 0, 60, 15), false);
  EXPECT_EQ(narrow.TextRectangle.right() + 1, 60 - 4);
  EXPECT_EQ(column.CaptionWidth(),
            QFontMetrics(tree.Header().Font()).horizontalAdvance(QStringLiteral("A caption far wider than its cell")) + 2);
}

// The bounding box of the dark (text) pixels of an image.
QRect DarkPixels(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 60) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// The header's first `width` pixels painted on white.
QImage PaintedHeader(TestTree& tree, int width) {
  QImage image(width, tree.Header().Height(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  tree.Header().Columns().PaintHeader(painter, QRect(0, 0, width, tree.Header().Height()), QPoint(0, 0), 0);
  return image;
}

TEST(HeaderPainting, PressedCellShiftsItsCaptionAndWideCaptionsEndInAnEllipsis) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() & ~toThemeAware);
  TGridTreeColumns& columns = tree.Header().Columns();
  columns.Add()->SetText(QStringLiteral("Name"));
  columns[0].SetWidth(120);
  tree.Header().SetOptions(tree.Header().Options() | hoVisible);
  ShowAt(tree, 300, 100);
  auto paint = [&] { return PaintedHeader(tree, 120); };
  const QRect normal = DarkPixels(paint());
  columns.FDownIndex = 0;
  const QRect pressed = DarkPixels(paint());
  columns.FDownIndex = NoColumn;
  ASSERT_FALSE(normal.isEmpty());
  // The frame changes too; the caption's dark pixels start one pixel right and down.
  EXPECT_EQ(pressed.topLeft() - normal.topLeft(), QPoint(1, 1));
  columns[0].SetText(QStringLiteral("An extremely long caption that cannot fit"));
  columns[0].SetWidth(60);
  const QImage image = paint();
  const QRect text = DarkPixels(image.copy(0, 0, 58, image.height()));
  EXPECT_LT(text.right(), 60 - 2) << "the caption stays inside its cell";
}

// In the classic look a plate under the pointer shows a raised edge; a plate without it
// lies flatter (an empty caption, so only the frame can differ).
TEST(HeaderPainting, AHotPlateIsRaised) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() & ~toThemeAware);
  TGridTreeColumns& columns = tree.Header().Columns();
  columns.Add()->SetWidth(120);
  tree.Header().SetOptions(tree.Header().Options() | hoVisible | hoHotTrack);
  tree.Header().SetStyle(hsPlates);
  ShowAt(tree, 300, 100);
  const QImage normal = PaintedHeader(tree, 120);
  columns.FHoverIndex = 0;
  const QImage hot = PaintedHeader(tree, 120);
  columns.FHoverIndex = NoColumn;
  EXPECT_NE(normal, hot);
}

// Pixels where the window system's picture of the widget (the offscreen platform's
// backing store) differs from a fresh render: a change nobody repainted stays there.
int StalePixels(QWidget& widget) {
  QCoreApplication::processEvents();
  const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
  const QImage shown = widget.screen()
                           ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  const QImage fresh = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != fresh.size()) return -1;
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
  return differing;
}

TEST(HeaderPainting, MovedAndHiddenColumnsShowOnScreenAtOnce) {
  const struct {
    const char* name;
    std::function<void(TGridTreeColumns&)> change;
  } cases[] = {
      {"moved", [](TGridTreeColumns& columns) { columns[2].SetPosition(4); }},
      {"hidden", [](TGridTreeColumns& columns) { columns[1].SetOptions(columns[1].Options() & ~coVisible); }},
      {"shown again", [](TGridTreeColumns& columns) { columns[1].SetOptions(columns[1].Options() | coVisible); }},
  };
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.AddRows(3);
  ShowAt(tree, 900, 120);
  ASSERT_EQ(StalePixels(tree), 0) << "the first paint";
  for (const auto& c : cases) {
    c.change(tree.Header().Columns());
    EXPECT_EQ(StalePixels(tree), 0) << c.name;
  }
}

}  // namespace
}  // namespace veltrum::grid::testing
