// Whole drawings of small trees: the frame and margins, the free-space cell and the
// split, targets side by side, grey images, image-size checks, the counted drawing, a
// deep chain, zooming, and screenshots of the fixture tree.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>

#include "mainwindow/treemap/RecordTreemapTree.h"
#include "mainwindow/treemap/TreemapDrawing.h"
#include "tests/mainwindow/treemap/TreemapFixture.h"

namespace veltrum::mainwindow::treemap {
namespace {

using testing::BuildHomeFolder;
using testing::kMB;
using testing::RecordFixture;

struct Drawn {
  RecordFixture records;
  std::vector<const scan::TMFT_RECORD*> roots;
  std::unique_ptr<TRecordTreemapTree> tree;
  TTreemapRectPool pool;
  TTreemapColors colors;

  void Build() {
    tree = std::make_unique<TRecordTreemapTree>(roots);
    colors.bColorBySize = false;
    colors.LoadFixedExtColors();
  }
  TTreemapDrawRequest Request(int w, int h) {
    TTreemapDrawRequest request;
    request.Width = w;
    request.Height = h;
    request.Labels = LabelMetricsForPpi(96, true);
    request.LabelFont.setPixelSize(11);
    for (PTreemapNode n = tree->FirstTopLevel(); n != nullptr; n = tree->NextSibling(n)) {
      request.Targets.push_back({n, 1000});
    }
    return request;
  }
  TTreemapDrawing Draw(const TTreemapDrawRequest& request) { return DrawTreemapImage(request, *tree, pool, colors); }
};

bool IsGrey(QRgb p) { return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); }

// Every drawn node's cell lies inside the bitmap.
void ExpectCellsInside(TRecordTreemapTree& tree, const QImage& image) {
  std::vector<PTreemapNode> pending{tree.FirstTopLevel()};
  int cells = 0;
  while (!pending.empty()) {
    PTreemapNode n = pending.back();
    pending.pop_back();
    if (const TctRectangle* r = tree.TreemapRect(n); r != nullptr && (*r)[kWidth] > 0) {
      const TctRectangle d = RoundedDrawingRect(*r);
      EXPECT_GE(d[kX1], 0);
      EXPECT_LE(d[kX2], image.width());
      EXPECT_GE(d[kY1], 0);
      EXPECT_LE(d[kY2], image.height());
      ++cells;
    }
    for (PTreemapNode c = tree.FirstChild(n); c != nullptr; c = tree.NextSibling(c)) pending.push_back(c);
  }
  EXPECT_GT(cells, 100);
}

void SaveScreenshot(const QImage& image, const char* name) {
  const QString path = QStringLiteral(VELTRUM_TEST_BINARY_DIR "/") + QLatin1String(name);
  EXPECT_TRUE(image.save(path, "PNG")) << name;
}

TEST(DrawTreemapImage, FixtureScreenshotsInColourAndGrey) {
  Drawn d;
  d.roots.push_back(BuildHomeFolder(d.records));
  d.Build();
  TTreemapDrawRequest request = d.Request(1000, 600);
  request.FreeSpace = {true, 10240 * kMB, 3000 * kMB};
  const TTM_PALLETE palette = d.colors.tm_pallete;

  const TTreemapDrawing colour = d.Draw(request);
  ASSERT_EQ(colour.Error, "");
  EXPECT_EQ(colour.Bitmap.size(), QSize(1000, 600));
  EXPECT_EQ(colour.Bitmap.format(), QImage::Format_BGR888);
  EXPECT_EQ(colour.Bitmap.pixel(0, 0), qRgb(0, 0, 0));  // the 4-pixel frame on screen
  EXPECT_EQ(colour.Bitmap.pixel(3, 300), qRgb(0, 0, 0));
  EXPECT_NE(colour.Bitmap.pixel(4, 300), qRgb(0, 0, 0));
  ExpectCellsInside(*d.tree, colour.Bitmap);
  SaveScreenshot(colour.Bitmap, "treemap-colour.png");

  request.Grey = true;
  const TTreemapDrawing grey = d.Draw(request);
  bool allGrey = true;
  for (int y = 0; y < 600; y += 3) {
    for (int x = 0; x < 1000; x += 3) allGrey = allGrey && IsGrey(grey.Bitmap.pixel(x, y));
  }
  EXPECT_TRUE(allGrey);
  EXPECT_FALSE(IsGrey(colour.Bitmap.pixel(100, 300)));  // the largest file, an image of a VM, is coloured
  EXPECT_EQ(d.colors.tm_pallete, palette);  // the grey drawing changed only its own copies
  SaveScreenshot(grey.Bitmap, "treemap-grey.png");

  request.Grey = false;
  request.Labels.ShowNames = false;
  request.Shading.GradientEnabled = false;
  SaveScreenshot(d.Draw(request).Bitmap, "treemap-flat-unlabelled.png");
}

TEST(DrawTreemapImage, FreeSpaceCellAndFileMargins) {
  Drawn d;
  d.roots.push_back(BuildHomeFolder(d.records));
  d.Build();
  TTreemapDrawRequest request = d.Request(1008, 300);
  request.FreeSpace = {true, 100 * 1024 * kMB, 25 * 1024 * kMB};
  const TTreemapDrawing screen = d.Draw(request);
  EXPECT_EQ(screen.FreeSpaceRect, DrawingRect(754, 1004, 4, 296));
  EXPECT_EQ(screen.tm_freespace, 25 * 1024 * kMB);
  const QRgb free = screen.Bitmap.pixel(800, 100);
  EXPECT_TRUE(IsGrey(free));
  EXPECT_GT(qRed(free), 0x90);  // 0x484848 brightened twice over, then lit

  request.ForFile = true;
  request.FreeSpace = {};
  request.Shading.tm_FastDraw = false;
  const TTreemapDrawing file = d.Draw(request);
  EXPECT_EQ(file.FreeSpaceRect, TctRectangle{});
  EXPECT_NE(file.Bitmap.pixel(0, 0), qRgb(0, 0, 0));  // no black frame in an image file
  EXPECT_NE(file.Bitmap.pixel(1007, 299), qRgb(0, 0, 0));
  EXPECT_EQ(file.Bitmap.size(), QSize(1008, 300));
}

TEST(ArrangeTreemap, SplitsAndGaps) {
  const std::uint64_t equal[] = {5, 5};
  TTreemapArrangement a = ArrangeTreemap(1008, 400, 4, equal, {});
  ASSERT_EQ(a.Targets.size(), 2u);
  EXPECT_EQ(a.Targets[0], DrawingRect(4, 504, 4, 396));
  // The second begins after a one-pixel gap; the gap would push it one pixel past the
  // area, so it ends at the area's edge.
  EXPECT_EQ(a.Targets[1], DrawingRect(505, 1004, 4, 396));
  a = ArrangeTreemap(1008, 400, 0, equal, {true, 100, 25});
  EXPECT_EQ(a.FreeSpaceRect, DrawingRect(756, 1008, 0, 400));
  EXPECT_EQ(a.Targets[1][kX2], 756);
  // More free than total space (a racing statistic) leaves no used part, not a wrap-around.
  a = ArrangeTreemap(1008, 400, 4, equal, {true, 100, 200});
  EXPECT_EQ(a.FreeSpaceRect, DrawingRect(4, 1004, 4, 396));
  const std::uint64_t none[] = {0, 0};
  a = ArrangeTreemap(100, 100, 4, none, {true, 0, 0});  // no total space: no cell
  EXPECT_EQ(a.FreeSpaceRect, TctRectangle{});
  EXPECT_EQ(a.Targets[0][kX2], a.Targets[0][kX1]);
}

TEST(DrawTreemapImage, TargetsSideBySideWithABackgroundGap) {
  Drawn d;
  scan::PMFT_RECORD a = d.records.Folder(u"/a", nullptr);
  d.records.File(u"x.mp3", a, 100);
  scan::PMFT_RECORD b = d.records.Folder(u"/b", nullptr);
  d.records.File(u"y.mp3", b, 100);
  d.records.Total();
  d.roots = {a, b};
  d.Build();
  TTreemapDrawRequest request = d.Request(1008, 100);
  request.Labels.ShowNames = false;
  const QImage image = d.Draw(request).Bitmap;
  EXPECT_EQ(image.pixel(504, 50), toolkit::ToQColor(0x484848).rgb());  // the gap shows the background
  EXPECT_NE(image.pixel(503, 50), image.pixel(504, 50));
  EXPECT_NE(image.pixel(505, 50), image.pixel(504, 50));
  EXPECT_EQ(*d.tree->TreemapRect(d.tree->FindNode(b)), LayoutRect(505, 4, 499, 92));
}

TEST(DrawTreemapImage, ImageSizesAreCheckedBeforeAllocation) {
  for (const auto& [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {32768, 1}, {1, 32768}, {20000, 20000}}) {
    EXPECT_NE(CheckTreemapImageSize(w, h), "") << w << "x" << h;
  }
  for (const auto& [w, h] : {std::pair{1, 1}, {7680, 4320}, {32767, 1}, {16384, 16384}}) {
    EXPECT_EQ(CheckTreemapImageSize(w, h), "") << w << "x" << h;
  }
  Drawn d;
  d.roots.push_back(BuildHomeFolder(d.records));
  d.Build();
  const TTreemapDrawing drawing = d.Draw(d.Request(100000, 100000));
  EXPECT_NE(drawing.Error, "");
  EXPECT_TRUE(drawing.Bitmap.isNull());
}

TEST(DrawTreemapImage, LargeTargetsAreCounted) {
  for (const std::int64_t records : {std::int64_t{1'000'001}, std::int64_t{1'000'000}}) {
    Drawn d;
    d.roots.push_back(BuildHomeFolder(d.records));
    d.Build();
    TTreemapDrawRequest request = d.Request(400, 300);
    request.Targets[0].RecordCount = records;
    int announced = 0;
    std::int64_t last = 0, total = 0;
    request.OnLargeTarget = [&](std::size_t) { ++announced; };
    request.OnCountedStep = [&](std::int64_t count, std::int64_t all) {
      EXPECT_GE(count, last);
      last = count;
      total = all;
    };
    d.Draw(request);
    if (records > 1'000'000) {
      EXPECT_EQ(announced, 1);
      EXPECT_EQ(total, records);
      // Every record below the root is passed once, drawn or skipped.
      const scan::TMFT_RECORD& root = *d.roots[0];
      EXPECT_EQ(last, 1 + root.SubFoldersNumFiles + root.SubFoldersNumDirs);
    } else {
      EXPECT_EQ(announced, 0);
      EXPECT_EQ(last, 0);
    }
  }
  struct Case {
    std::int64_t count, total, elapsed;
    int position;
    std::optional<int> expected;
  };
  for (const Case& c : {Case{50, 100, 1500, 0, std::nullopt}, Case{50, 100, 1501, 0, 50},
                        Case{50, 100, 2000, 40, std::nullopt}, Case{51, 100, 2000, 40, 51},
                        Case{5, 0, 2000, 0, std::nullopt}}) {
    EXPECT_EQ(TreemapProgressPosition(c.count, c.total, c.elapsed, c.position), c.expected) << c.count;
  }
}

// The tree as a drawing sees it, counting the records it asks for per node.
class TCountingTree final : public TTreemapTree {
 public:
  explicit TCountingTree(TTreemapTree& inner) : inner_(inner) {}
  PTreemapNode FirstTopLevel() const override { return inner_.FirstTopLevel(); }
  PTreemapNode FirstChild(PTreemapNode node) const override { return inner_.FirstChild(node); }
  PTreemapNode NextSibling(PTreemapNode node) const override { return inner_.NextSibling(node); }
  const scan::TMFT_RECORD* Record(PTreemapNode node) const override {
    ++reads[node];
    return inner_.Record(node);
  }
  bool IsGroupingNode(PTreemapNode node) const override { return inner_.IsGroupingNode(node); }
  TctRectangle* TreemapRect(PTreemapNode node) const override { return inner_.TreemapRect(node); }
  void SetTreemapRect(PTreemapNode node, TctRectangle* rect) override { inner_.SetTreemapRect(node, rect); }
  mutable std::map<PTreemapNode, int> reads;

 private:
  TTreemapTree& inner_;
};

// A layout gathers a folder's children with their sizes once: each record below the
// target is read once per drawing, not again for the sizes and again for the cell.
TEST(DrawTreemapImage, EachRecordIsReadOncePerDrawing) {
  Drawn d;
  d.roots.push_back(BuildHomeFolder(d.records));
  d.Build();
  TCountingTree counting(*d.tree);
  ASSERT_EQ(DrawTreemapImage(d.Request(800, 600), counting, d.pool, d.colors).Error, "");
  const PTreemapNode target = d.tree->FirstTopLevel();
  int most = 0;
  std::size_t read = 0;
  for (const auto& [node, count] : counting.reads) {
    if (node == target) continue;
    most = std::max(most, count);
    ++read;
  }
  EXPECT_GT(read, 100u);
  EXPECT_EQ(most, 1);
}

// Colours that come late (the size ranks counted on another thread) give the picture the
// final colours give at once: the drawing lays its cells out meanwhile and paints them
// afterwards, in the same order. Until the hook says ready the colours here are wrong,
// so a cell painted early would show.
TEST(DrawTreemapImage, ColoursThatComeLatePaintTheSamePicture) {
  Drawn d;
  scan::PMFT_RECORD root = d.records.Folder(u"/", nullptr);
  const char16_t* kinds[] = {u".mp3", u".jpg", u".txt", u".iso", u""};
  for (int i = 0; i < 700; ++i) {
    scan::PMFT_RECORD folder = i % 100 == 0 ? d.records.Folder(u"d", root) : root;
    d.records.File(u"f" + std::u16string(kinds[i % 5]), folder, 1000 + 37 * i);
  }
  d.records.Total();
  d.roots = {root};
  d.Build();
  const std::vector<std::u16string> ranks = {u".iso", u".txt", u"", u".jpg", u".mp3"};
  d.colors.SetExtSizesTop12(ranks);
  TTreemapDrawRequest request = d.Request(1000, 600);
  d.colors.bColorBySize = true;
  const QImage atOnce = d.Draw(request).Bitmap;
  // Ready at the first question, after some 500 cells were laid out, only when waited for.
  for (const int refusals : {0, 2, 1000000}) {
    d.colors.bColorBySize = false;
    d.colors.ResetColorCache();
    int asked = 0;
    bool waited = false;
    request.ColorsReady = [&](bool wait) {
      if (!wait && asked++ < refusals) return false;
      waited = wait;
      d.colors.bColorBySize = true;
      d.colors.ResetColorCache();
      return true;
    };
    FreeTreemapCache(*d.tree, d.pool);
    EXPECT_EQ(d.Draw(request).Bitmap, atOnce) << refusals;
    EXPECT_EQ(waited, refusals > 2) << refusals;  // asked as it goes; waits only at the end
  }
}

TEST(DrawTreemapImage, DeepChainAndZoom) {
  Drawn d;
  scan::PMFT_RECORD folder = d.records.Folder(u"/", nullptr);
  scan::PMFT_RECORD root = folder;
  scan::PMFT_RECORD middle = nullptr;
  for (int depth = 0; depth < 100000; ++depth) {
    d.records.File(u"f.txt", folder, 1000);
    folder = d.records.Folder(u"d", folder);
    if (depth == 5) middle = folder;
  }
  d.records.File(u"last.txt", folder, 1);
  d.records.Total();
  d.roots = {root};
  d.Build();
  TTreemapDrawRequest request = d.Request(300, 200);
  ASSERT_EQ(d.Draw(request).Error, "");  // no stack overflow at 100,000 levels
  EXPECT_GT(d.pool.InUse(), 10u);

  FreeTreemapCache(*d.tree, d.pool);
  EXPECT_EQ(d.pool.InUse(), 0u);
  request.ZoomRoot = d.tree->FindNode(middle);
  request.FreeSpace = {true, 100, 50};  // the caller decides: a zoomed target still may show it
  const TTreemapDrawing zoomed = d.Draw(request);
  EXPECT_EQ(*d.tree->TreemapRect(request.ZoomRoot), LayoutRect(4, 4, 146, 192));
  EXPECT_EQ(d.tree->TreemapRect(d.tree->FirstTopLevel()), nullptr);  // outside the zoomed part
  EXPECT_EQ(FindTargetRootNode(*d.tree, root), d.tree->FirstTopLevel());
  EXPECT_EQ(FindTargetRootNode(*d.tree, middle), nullptr);
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
