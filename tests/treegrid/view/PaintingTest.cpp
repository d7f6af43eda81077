// Painting, checked on pixels: only visible rows are visited, the 18-pixel pitch,
// grid lines, the grey selection (plain and blended), the sort triangle, the empty
// list message, selected-only painting into an image, the dotted-line phase, drop
// marks, the line images and nothing painted outside the asked window.
#include "ProgramTrees.h"
#include "TestTree.h"
#include "platform/toolkit/CustomImageList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace veltrum::grid::testing {
namespace {

QImage Magenta(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 255));
  return image;
}

bool IsMagenta(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xFF00FF; }

TEST(Painting, OnlyTheRowsOnScreenAreVisited) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.BeginUpdate();
  tree.AddRows(nullptr, 1000000);
  tree.EndUpdate();
  std::vector<int> tops;
  tree.OnBeforeItemPaint = [&tops](TBaseGridTree*, QPainter& canvas, PGridNode, const QRect&, bool&) {
    tops.push_back(static_cast<int>(canvas.transform().dy()));
  };
  int cells = 0;
  tree.OnDrawNode = [&cells](TBaseGridTree*, const TGTPaintInfo& info) {
    ++cells;
    EXPECT_EQ(info.CellRect.height(), 18);
  };
  ShowAt(tree, 400, 300);
  tops.clear();
  cells = 0;
  tree.SetOffsetY(-18 * 500000 - 7);
  tree.viewport()->repaint();
  const int client = tree.ClientHeight();
  EXPECT_EQ(static_cast<int>(tops.size()), (client + 7 + 17) / 18);
  EXPECT_EQ(cells, static_cast<int>(tops.size()));
  for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_EQ(tops[i], -7 + 18 * static_cast<int>(i));
  EXPECT_EQ(tree.TopNode(), tree.GetFirstVisibleNoInit() ? tree.GetNodeAt(0, 0) : nullptr);
}

TEST(Painting, GridLinesSelectionAndSortGlyphOfTheFileList) {
  ProgramTree tree(ProgramLayout::FileList);
  tree.setPalette(LightPalette());
  tree.AddRows(10);
  tree.SetSelected(tree.GetFirst(), true);
  ShowAt(tree, 1200, 300);
  const QImage rows = tree.viewport()->grab().toImage();
  TGridTreeColumns& columns = tree.Header().Columns();
  const int lineX = columns[0].Left() + columns[0].Width() - 1;
  const QColor grid = toolkit::ToQColor(tree.Colors().GridLineColor(), &tree.palette());
  const QColor base = tree.palette().color(QPalette::Base);
  // A dotted vertical line in row 3: grid colour and background alternate.
  for (int y = 40; y < 44; ++y) {
    const QRgb here = rows.pixel(lineX, y), below = rows.pixel(lineX, y + 1);
    EXPECT_TRUE(here == grid.rgb() || here == base.rgb()) << y;
    EXPECT_NE(here, below) << y;
  }
  EXPECT_EQ(rows.pixel(lineX - 3, 40), base.rgb());
  // The selected first row, grey across the cell.
  EXPECT_EQ(rows.pixel(lineX - 30, 9) & 0xFFFFFF, 13158600u);
  // The sort column (Size, descending) shows the grey triangle in the header.
  const QImage header = tree.grab(QRect(tree.viewport()->mapTo(&tree, QPoint(columns[2].Left(), 0)) -
                                            QPoint(0, tree.Header().Height()),
                                        QSize(columns[2].Width(), tree.Header().Height())))
                            .toImage();
  int grey = 0;
  for (int y = 0; y < header.height(); ++y)
    for (int x = 0; x < header.width(); ++x)
      if ((header.pixel(x, y) & 0xFFFFFF) == 0x808080) ++grey;
  EXPECT_GE(grey, 8);
}

TEST(Painting, EmptyListMessage) {
  ProgramTree tree(ProgramLayout::FileTypes);
  tree.setPalette(LightPalette());
  ShowAt(tree, 300, 150);
  const QImage plain = tree.viewport()->grab().toImage();
  tree.SetEmptyListMessage(QStringLiteral("Nothing scanned yet"));
  const QImage message = tree.viewport()->grab().toImage();
  const QRgb gray = toolkit::ToQColor(toolkit::clGrayText, &tree.palette()).rgb();
  int changed = 0, grayish = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 150; ++x) {
      if (plain.pixel(x, y) != message.pixel(x, y)) ++changed;
      if (message.pixel(x, y) == gray) ++grayish;
    }
  EXPECT_GT(changed, 20);
  EXPECT_GT(grayish, 0);
}

TEST(Painting, SelectedOnlyIntoAnImageAndNothingOutsideTheWindow) {
  ProgramTree tree(ProgramLayout::FileList);
  tree.setPalette(LightPalette());
  tree.AddRows(6);
  tree.SetSelected(tree.GetNextSibling(tree.GetFirst()), true);
  ShowAt(tree, 900, 200);
  QImage image = Magenta(500, 200);
  {
    QPainter painter(&image);
    tree.PaintTree(painter, QRect(0, 0, 400, 6 * 18), QPoint(20, 10), poSelectedOnly | poDrawSelection | poUnbuffered);
  }
  EXPECT_TRUE(IsMagenta(image.pixel(100, 10 + 9))) << "row 0 is not selected";
  EXPECT_EQ(image.pixel(100, 10 + 18 + 9) & 0xFFFFFF, 13158600u) << "row 1 is";
  EXPECT_TRUE(IsMagenta(image.pixel(100, 10 + 36 + 9)));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (x < 20 || x >= 420 || y < 10 || y >= 10 + 6 * 18) {
        ASSERT_TRUE(IsMagenta(image.pixel(x, y))) << x << "," << y;
      }
}

TEST(Painting, BufferedRowsBlendTheSelection) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetSelectionOptions(toFullRowSelect);
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toUseBlendedSelection);
  tree.Colors().SetFocusedSelectionColor(toolkit::RGB(0, 0, 0));
  tree.Colors().SetUnfocusedSelectionColor(toolkit::RGB(0, 0, 0));
  tree.AddRows(nullptr, 3);
  tree.SetSelected(tree.GetFirst(), true);
  tree.OnDrawNode = nullptr;
  ShowAt(tree, 200, 100);
  const QImage rows = tree.viewport()->grab().toImage();
  // White background blended half-way towards black: 255 * 128 / 256.
  EXPECT_EQ(qRed(rows.pixel(50, 9)), 127);
  EXPECT_EQ(qRed(rows.pixel(50, 18 + 9)), 255);
}

TEST(Painting, DottedTreeLinesKeepTheirPhaseAcrossRows) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetPaintOptions(toShowButtons | toShowRoot | toShowTreeLines);
  tree.AddRows(nullptr, 6);
  ShowAt(tree, 200, 150);
  for (int scroll : {0, 5}) {
    tree.viewport()->resize(tree.viewport()->size());
    const QImage rows = tree.viewport()->grab().toImage();
    const QColor line = toolkit::ToQColor(tree.Colors().TreeLineColor(), &tree.palette());
    const int x = 4 + 18 / 2;  // Margin + Indent / 2
    // Across the boundary of rows 2 and 3 the dots keep alternating.
    for (int y = 18 * 3 - 3; y < 18 * 3 + 3; ++y)
      EXPECT_NE(rows.pixelColor(x, y) == line, rows.pixelColor(x, y + 1) == line) << "y " << y << " scroll " << scroll;
    (void)scroll;
  }
}

TEST(Painting, DropMarkBelowARow) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.AddRows(nullptr, 4);
  tree.FDropTargetNode = tree.Row(1);
  tree.SetLastDropMode(dmBelow);
  ShowAt(tree, 200, 120);
  const QImage rows = tree.viewport()->grab().toImage();
  const QRgb mark = toolkit::ToQColor(tree.Colors().DropMarkColor(), &tree.palette()).rgb();
  // Row 1 spans 18..35: the 2-pixel bar lies at its bottom, the mark's ends rise to B-8.
  EXPECT_EQ(rows.pixel(100, 35 - 1), mark);
  EXPECT_EQ(rows.pixel(3, 36 - 6), mark);
  EXPECT_NE(rows.pixel(100, 36 - 6), mark);
}

TEST(Painting, SelectionFillWithItsOnePixelBorderAndTheDropMarkAbove) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetSelectionOptions(toFullRowSelect);
  // The focus rectangle inverts every other pixel of the border it lies on.
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toHideFocusRect);
  for (TGTColorIndex index : {FocusedSelectionColorIndex, UnfocusedSelectionColorIndex})
    tree.Colors().SetColor(index, 13158600);
  for (TGTColorIndex index : {FocusedSelectionBorderColorIndex, UnfocusedSelectionBorderColorIndex})
    tree.Colors().SetColor(index, toolkit::RGB(255, 0, 0));
  tree.AddRows(nullptr, 4);
  tree.SetSelected(tree.Row(1), true);
  tree.FDropTargetNode = tree.Row(2);
  tree.SetLastDropMode(dmAbove);
  ShowAt(tree, 200, 120);
  const QImage rows = tree.viewport()->grab().toImage();
  EXPECT_EQ(rows.pixel(60, 18), qRgb(255, 0, 0)) << "top border";
  EXPECT_EQ(rows.pixel(60, 35), qRgb(255, 0, 0)) << "bottom border";
  EXPECT_EQ(rows.pixel(0, 27), qRgb(255, 0, 0)) << "left border";
  EXPECT_EQ(rows.pixel(60, 27) & 0xFFFFFF, 13158600u) << "fill";
  const QRgb mark = toolkit::ToQColor(tree.Colors().DropMarkColor(), &tree.palette()).rgb();
  // Above row 2 (top 36): a 2-pixel bar from L+2 with ends reaching down to T+6.
  EXPECT_EQ(rows.pixel(100, 36), mark);
  EXPECT_EQ(rows.pixel(100, 37), mark);
  EXPECT_NE(rows.pixel(100, 39), mark);
  EXPECT_EQ(rows.pixel(3, 36 + 4), mark);
}

// A column that follows the style shows the tree's background, in its rows and below
// them, while the tree has a control style of its own; without one, its own colour.
TEST(Painting, AColumnFollowingTheStyleTakesTheTreesBackgroundWhileStyled) {
  constexpr TColor red = toolkit::RGB(255, 0, 0);
  for (const bool styled : {false, true}) {
    SCOPED_TRACE(styled ? "styled" : "plain");
    TestTree tree;
    tree.setPalette(LightPalette());
    for (int c = 0; c < 2; ++c) tree.Header().Columns().Add()->SetWidth(100);
    TGridTreeColumn& tinted = tree.Header().Columns()[1];
    tinted.SetColor(red);  // clears the following of the tree and of the style
    tinted.SetOptions(tinted.Options() | coStyleColor);
    if (styled) tree.SetControlStyle(TGTControlStyle{});
    tree.AddRows(nullptr, 2);
    ShowAt(tree, 200, 120);
    const TColor expected = styled ? tree.Colors().BackGroundColor() : red;
    EXPECT_EQ(tinted.GetEffectiveColor(), expected);
    const QRgb shown = toolkit::ToQColor(expected, &tree.palette()).rgb();
    const QImage rows = tree.viewport()->grab().toImage();
    EXPECT_EQ(rows.pixel(150, 9), shown) << "in a row";
    EXPECT_EQ(rows.pixel(150, 80), shown) << "below the rows";
  }
}

TEST(Painting, BlendedRubberBand) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.SetDrawSelectionMode(smBlendedRectangle);
  tree.Colors().SetColor(SelectionRectangleBlendColorIndex, toolkit::RGB(0, 0, 0));
  tree.Colors().SetColor(SelectionRectangleBorderColorIndex, toolkit::RGB(0, 0, 255));
  tree.AddRows(nullptr, 4);
  ShowAt(tree, 200, 120);
  tree.FNewSelRect = QRect(20, 10, 60, 40);  // absolute: rows 0..2
  tree.DoStateChange(tsDrawSelecting);
  QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  QImage image(200, 100, QImage::Format_ARGB32);
  image.fill(Qt::magenta);
  {
    QPainter painter(&image);
    tree.PaintTree(painter, QRect(0, 0, 200, 100), QPoint(0, 0), DefaultPaintTreeOptions);
  }
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  tree.DoStateChange(0, tsDrawSelecting);
  EXPECT_EQ(image.pixel(20, 30), qRgb(0, 0, 255)) << "the border";
  EXPECT_EQ(qRed(image.pixel(40, 30)), 127) << "white blended half-way to black";
  EXPECT_EQ(qRed(image.pixel(90, 30)), 255) << "outside the band";
}

// Under Fusion, which draws focus frames only after keyboard navigation, the focus
// rectangle of a tree focused by the mouse and the dotted rubber band still show: their
// every other pixel inverts the white row below.
TEST(Painting, FocusRectangleAndDottedRubberBandShowUnderFusion) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  TestTree tree;
  tree.setStyle(fusion.get());
  tree.setPalette(LightPalette());
  tree.OnGetNodeWidth = [](TBaseGridTree*, QPainter*, PGridNode, TColumnIndex, int& width) { width = 80; };
  tree.AddRows(nullptr, 4);
  ShowAt(tree, 200, 120);
  QApplication::setActiveWindow(&tree);
  tree.setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(tree.hasFocus());
  tree.SetFocusedNode(tree.Row(1));
  auto paint = [&tree] {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    tree.PaintTree(painter, QRect(0, 0, 200, 100), QPoint(0, 0), DefaultPaintTreeOptions);
    return image;
  };
  auto black = [](const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == qRgb(0, 0, 0);
    return count;
  };
  const QImage focused = paint();
  const QRect row = tree.GetDisplayRect(tree.Row(1), NoColumn, false);
  const QRect text = tree.GetDisplayRect(tree.Row(1), NoColumn, true);
  // Half of the frame's 2 x 80 + 2 x 16 pixels are dotted in.
  EXPECT_NEAR(black(focused, row), (2 * 80 + 2 * 16) / 2, 4);
  EXPECT_EQ(focused.pixel(text.left(), row.top()) == qRgb(0, 0, 0),
            focused.pixel(text.left() + 1, row.top()) != qRgb(0, 0, 0))
      << "dots alternate";

  // A themed tree always blends its band; the dotted one belongs to the unthemed look.
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() & ~toThemeAware);
  ASSERT_FALSE(tree.TreeStates() & tsUseThemes);
  tree.SetFocusedNode(nullptr);
  tree.FNewSelRect = QRect(20, 10, 60, 40);
  tree.DoStateChange(tsDrawSelecting);
  QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  const QImage band = paint();
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  tree.DoStateChange(0, tsDrawSelecting);
  EXPECT_NEAR(black(band, QRect(20, 11, 1, 38)), 19, 1) << "the left edge, dotted across the rows";
  EXPECT_NEAR(black(band, QRect(20, 10, 60, 1)), 30, 1) << "the top edge";
  EXPECT_EQ(black(band, QRect(22, 12, 56, 36)), 0) << "nothing inside";
}

TEST(Painting, FixedColumnsStayWhileTheRestScrolls) {
  ProgramTree tree(ProgramLayout::FileList);
  tree.setPalette(LightPalette());
  tree.AddRows(5);
  TGridTreeColumns& columns = tree.Header().Columns();
  columns[0].SetOptions(columns[0].Options() | coFixed);
  std::map<TColumnIndex, int> deviceLeft;
  auto draw = tree.OnDrawNode;
  tree.OnDrawNode = [&](TBaseGridTree* sender, const TGTPaintInfo& info) {
    deviceLeft[info.Column] = info.Canvas->transform().map(info.CellRect.topLeft()).x();
    draw(sender, info);
  };
  ShowAt(tree, 700, 150);
  tree.SetOffsetX(-100);
  ASSERT_EQ(tree.EffectiveOffsetX(), 100);
  deviceLeft.clear();
  tree.viewport()->repaint(QRect(600, 0, 10, 10));  // any area repaints both parts
  EXPECT_EQ(deviceLeft[0], 0) << "the fixed column does not scroll";
  EXPECT_EQ(deviceLeft[1], columns[1].Left());
  EXPECT_EQ(columns[1].Left(), 530 - 100);
  EXPECT_EQ(columns[0].Left(), 0);
}

TEST(Painting, NodeImagesSitAtTheirOffsetAndShiftTheContent) {
  TestTree tree;
  tree.setPalette(LightPalette());
  toolkit::TImageList images(nullptr, 16, 16);
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  images.Add(red, QImage());
  tree.SetImages(&images);
  tree.TreeOptions().SetPaintOptions(toThemeAware);  // no root indent
  tree.OnGetImageIndex = [](TBaseGridTree*, PGridNode, TGTImageKind kind, TColumnIndex, bool&, int& index) {
    if (kind == ikNormal || kind == ikSelected) index = 0;
  };
  QRect content;
  tree.OnDrawNode = [&content](TBaseGridTree*, const TGTPaintInfo& info) { content = info.ContentRect; };
  tree.AddRows(nullptr, 2);
  ShowAt(tree, 200, 80);
  const QImage rows = tree.viewport()->grab().toImage();
  // Margin 4 + images margin 2: the image from x 6, 16 wide, centred in the row.
  EXPECT_EQ(rows.pixel(6, 9), qRgb(255, 0, 0));
  EXPECT_EQ(rows.pixel(21, 1), qRgb(255, 0, 0));
  EXPECT_NE(rows.pixel(5, 9), qRgb(255, 0, 0));
  EXPECT_EQ(content.left(), 6 + 16 + 2) << "the content starts after the image and its padding";
  EXPECT_EQ(tree.GetNodeImageSize(tree.GetFirst()), QSize(18, 16));
  EXPECT_TRUE(tree.HasNodeImage(tree.GetFirst(), ikNormal, 0));
}

TEST(Painting, ZeroSizeBackgroundPicturesAreSkipped) {
  TestTree tree;
  tree.setPalette(LightPalette());
  tree.TreeOptions().SetPaintOptions(tree.TreeOptions().PaintOptions() | toShowBackground);
  QImage empty(0, 12, QImage::Format_ARGB32);
  tree.SetBackground(empty);
  tree.AddRows(nullptr, 2);
  ShowAt(tree, 120, 80);
  QImage image = Magenta(40, 40);
  QPainter painter(&image);
  tree.PaintTiledBackground(painter, QPoint(3, 7), QRect(0, 0, 40, 40), toolkit::clWhite);
  tree.PaintStaticBackground(painter, QPoint(3, 7), QRect(0, 0, 40, 40), toolkit::clWhite);
  painter.end();
  EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  QImage tile(5, 3, QImage::Format_ARGB32);
  tile.fill(Qt::black);
  tile.setPixel(0, 0, qRgb(255, 0, 0));
  tree.SetBackground(tile);
  QImage tiled = Magenta(20, 20);
  QPainter tiler(&tiled);
  tree.PaintTiledBackground(tiler, QPoint(0, 0), QRect(0, 0, 20, 20), toolkit::clWhite);
  tiler.end();
  EXPECT_EQ(tiled.pixel(5, 3), qRgb(255, 0, 0)) << "tiles repeat every picture size";
  EXPECT_EQ(tiled.pixel(6, 3), qRgb(0, 0, 0));
}

// Inside the window's border come the bevels, one line each on the edges they name, then
// BorderWidth pixels in the border colour, then the rows.
TEST(Painting, TheBorderShowsItsBevelsAndItsWidth) {
  using namespace toolkit;
  struct Case {
    const char* name;
    TBevelKind kind;
    TBevelCut inner, outer;
    int borderWidth;
    std::vector<TColor> fromTheLeft, fromTheRight;  // the first pixels of a row on each side
  };
  const TColor border = RGB(200, 0, 0);
  const Case cases[] = {
      {"nothing", bkNone, bvRaised, bvLowered, 0, {}, {}},
      {"a width alone", bkNone, bvRaised, bvLowered, 2, {border, border}, {border, border}},
      {"tiled bevels", bkTile, bvRaised, bvLowered, 2, {clBtnShadow, clBtnHighlight, border, border},
       {clBtnHighlight, clBtnShadow, border, border}},
      {"flat, the inner a space", bkFlat, bvSpace, bvRaised, 1, {clBtnShadow, clWindow, border},
       {clBtnShadow, clWindow, border}},
      {"one raised bevel, soft", bkSoft, bvNone, bvRaised, 0, {clBtnHighlight}, {cl3DDkShadow}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree;
    tree.SetBorderStyle(bsNone);
    tree.SetColor(clWindow);
    tree.Colors().SetColor(BorderColorIndex, border);
    tree.SetBevelKind(c.kind);
    tree.SetBevelInner(c.inner);
    tree.SetBevelOuter(c.outer);
    tree.SetBorderWidth(c.borderWidth);
    tree.resize(200, 120);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const int inside = static_cast<int>(c.fromTheLeft.size());
    EXPECT_EQ(tree.viewport()->geometry().topLeft(), QPoint(inside, inside));
    const QImage shot = tree.grab().toImage();
    const int y = shot.height() / 2;
    for (int x = 0; x < inside; ++x) {
      EXPECT_EQ(shot.pixelColor(x, y), ToQColor(c.fromTheLeft[x], &tree.palette())) << "left " << x;
      EXPECT_EQ(shot.pixelColor(shot.width() - 1 - x, y), ToQColor(c.fromTheRight[x], &tree.palette()))
          << "right " << x;
    }
  }
}

// Each edge of the border is as wide as what it holds: the rows and the bars keep the
// window's frame and BorderWidth on an edge without a bevel. The header takes the left
// edge's room on both sides and the top edge's above it.
TEST(Painting, EachBorderEdgeIsAsWideAsItsBevel) {
  struct Case {
    const char* name;
    TBevelKind kind;
    TBevelEdges edges;
    int borderWidth;
  };
  const Case cases[] = {
      {"the top edge only", bkTile, beTop, 1},
      {"the left edge only", bkTile, beLeft, 1},
      {"right and bottom", bkSoft, beRight | beBottom, 1},
      {"all edges", bkFlat, AllBevelEdges, 1},
      {"no bevel kind", bkNone, AllBevelEdges, 1},
      {"the window's frame alone", bkNone, AllBevelEdges, 0},
  };
  struct BorderTree : TestTree {
    using TBaseGridTree::GetBorderDimensions;
  };
  const int bevel = 2 * 3;  // two bevels three pixels wide
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BorderTree tree;
    tree.Header().SetOptions(tree.Header().Options() | hoVisible);
    tree.Header().Columns().Add()->SetWidth(100);
    tree.SetBevelKind(c.kind);
    tree.SetBevelEdges(c.edges);
    tree.SetBevelInner(bvRaised);
    tree.SetBevelOuter(bvLowered);
    tree.SetBevelWidth(3);
    tree.SetBorderWidth(c.borderWidth);
    tree.AddRows(nullptr, 2);
    ShowAt(tree, 300, 160);
    const int frame = -tree.GetBorderDimensions().width();
    auto room = [&](TBevelEdges edge) {
      return frame + c.borderWidth + (c.kind != bkNone && (c.edges & edge) ? bevel : 0);
    };
    const int headerHeight = tree.Header().Height();
    const QRect rows = tree.viewport()->geometry();
    EXPECT_EQ(rows.left(), room(beLeft));
    EXPECT_EQ(rows.top(), room(beTop) + headerHeight);
    EXPECT_EQ(tree.width() - 1 - rows.right(), room(beRight));
    EXPECT_EQ(tree.height() - 1 - rows.bottom(), room(beBottom));
    EXPECT_EQ(tree.HeaderRect(), QRect(room(beLeft), room(beTop), tree.width() - 2 * room(beLeft), headerHeight));
  }
}

TEST(LineImage, Tables) {
  TestTree tree;
  tree.TreeOptions().SetPaintOptions(toShowButtons | toShowRoot | toShowTreeLines);
  std::vector<TGTLineType> image;
  PGridNode only = tree.AddRows(nullptr, 1);
  tree.BuildLineImage(only, image);
  EXPECT_EQ(image, std::vector<TGTLineType>{ltRight}) << "the only top-level node: a stub";
  tree.AddRows(nullptr, 2);
  tree.BuildLineImage(tree.Row(0), image);
  EXPECT_EQ(image, std::vector<TGTLineType>{ltBottomRight});
  tree.BuildLineImage(tree.Row(1), image);
  EXPECT_EQ(image, std::vector<TGTLineType>{ltTopDownRight});
  PGridNode child = tree.AddRows(tree.Row(1), 2);
  tree.SetExpanded(tree.Row(1), true);
  tree.SetSelected(tree.Row(1), true);
  EXPECT_EQ(tree.BuildLineImage(child, image), 1) << "one selected ancestor";
  EXPECT_EQ(image, (std::vector<TGTLineType>{ltTopDown, ltTopDownRight}));
  tree.BuildLineImage(child->NextSibling, image);
  EXPECT_EQ(image, (std::vector<TGTLineType>{ltTopDown, ltTopRight}));
  // Children above their parent, no root lines: no entry lands before the array.
  tree.TreeOptions().SetPaintOptions(toShowTreeLines | toChildrenAbove);
  tree.BuildLineImage(tree.Row(0), image);
  EXPECT_TRUE(image.empty());
  tree.BuildLineImage(child, image);
  EXPECT_EQ(image, std::vector<TGTLineType>{ltBottomRight});
}

// With the explorer theme a node that shows a button draws no line of its own: the
// button stands in its place.
TEST(LineImage, TheExplorerThemeLeavesTheButtonsPlaceEmpty) {
  TestTree tree;
  const TGTPaintOptions paint = toShowButtons | toShowRoot | toShowTreeLines | toThemeAware | toUseExplorerTheme;
  tree.TreeOptions().SetPaintOptions(paint);
  tree.AddRows(nullptr, 3);
  tree.AddRows(tree.Row(0), 1);
  tree.AddRows(tree.Row(1), 1);
  tree.SetVisible(tree.GetFirstChild(tree.Row(1)), false);
  tree.show();
  ASSERT_TRUE(tree.TreeStates() & tsUseExplorerTheme);
  struct Case {
    const char* name;
    int row;
    bool autoHideButtons;
    TGTLineType entry;
  };
  for (const Case& c : {Case{"children, button shown", 0, false, ltNone},
                        Case{"hidden children, button shown", 1, false, ltNone},
                        Case{"hidden children, button hidden", 1, true, ltTopDownRight},
                        Case{"no children", 2, false, ltTopRight}}) {
    SCOPED_TRACE(c.name);
    auto& options = tree.TreeOptions();
    options.SetAutoOptions(c.autoHideButtons ? options.AutoOptions() | toAutoHideButtons
                                             : options.AutoOptions() & ~toAutoHideButtons);
    std::vector<TGTLineType> image;
    tree.BuildLineImage(tree.Row(c.row), image);
    EXPECT_EQ(image, std::vector<TGTLineType>{c.entry});
  }
}

// A style whose branch glyph is blue, red under the pointer.
class HotBranchStyle : public QProxyStyle {
 public:
  HotBranchStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorBranch) return QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->fillRect(option->rect, option->state & State_MouseOver ? Qt::red : Qt::blue);
  }
};

// A themed tree draws its buttons from the style; with the explorer theme the buttons
// under the pointer are the style's glyphs as the pointer lights them up.
TEST(Painting, TheExplorerThemeLightsUpTheButtonUnderThePointer) {
  for (const bool explorer : {true, false}) {
    SCOPED_TRACE(explorer ? "explorer theme" : "theme");
    TestTree tree;
    HotBranchStyle style;
    tree.setStyle(&style);
    const TGTPaintOptions paint = toShowButtons | toShowRoot | toThemeAware;
    tree.TreeOptions().SetPaintOptions(explorer ? paint | toUseExplorerTheme : paint);
    tree.show();
    for (const bool expanded : {false, true}) {
      const QImage& normal = tree.ButtonImage(expanded);
      const QImage& hot = tree.ButtonImage(expanded, true);
      const QPoint middle = normal.rect().center();
      EXPECT_EQ(QColor(normal.pixel(middle)), QColor(Qt::blue));
      EXPECT_EQ(QColor(hot.pixel(middle)), QColor(explorer ? Qt::red : Qt::blue));
      EXPECT_EQ(tree.ButtonImage(expanded, true, true), hot) << "selected or not";
    }
  }
}

TEST(Painting, AutoHiddenButtonsAndTheProgramFolderTree) {
  ProgramTree tree(ProgramLayout::FolderTree);
  tree.setPalette(LightPalette());
  tree.AddRows(3, 1);
  tree.SetVisible(tree.GetFirstChild(tree.GetFirst()), false);
  ShowAt(tree, 500, 120);
  const QImage rows = tree.viewport()->grab().toImage();
  const QColor base = tree.palette().color(QPalette::Base);
  auto buttonPixels = [&](int row) {
    int count = 0;
    for (int y = row * 18 + 4; y < row * 18 + 14; ++y)
      for (int x = 10; x < 19; ++x)
        if (rows.pixelColor(x, y) != base &&
            rows.pixelColor(x, y) != toolkit::ToQColor(tree.Colors().TreeLineColor(), &tree.palette()))
          ++count;
    return count;
  };
  EXPECT_EQ(buttonPixels(0), 0) << "all children hidden: no button";
  EXPECT_GT(buttonPixels(1), 0);
}

}  // namespace
}  // namespace veltrum::grid::testing
