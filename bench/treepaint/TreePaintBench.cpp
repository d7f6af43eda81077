// Paints a 1,000,000-node tree shaped like a folder tree (100 top folders, 100
// sub-folders each, 99 entries below each of those, all expanded) in a 1920x1080
// viewport with three columns like the folder tree (name with an icon, size,
// percentage), on the offscreen platform:
//   paint   painting the whole viewport once (median of rounds)
//   scroll  the frame time of moving one page down and painting the viewport, over
//           200 pages
// The peer, in the same process, is a QTreeView (uniform row heights) over a
// QAbstractItemModel with the same rows, texts and icons. Contenders alternate for
// `rounds` rounds. Prints per-round figures on standard error and, last:
//   <nodes> <paint ms> <scroll ms/page> <peer paint ms> <peer scroll ms/page> <median ratio>
#include "platform/toolkit/CustomImageList.h"
#include "treegrid/TreeGrid.h"

#include "bench/support/FolderTreeShape.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace veltrum::grid;
using namespace bench_folder_tree;

namespace {

constexpr int Pages = 200;
constexpr int ViewWidth = 1920;
constexpr int ViewHeight = 1080;



double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// ---- Ours ------------------------------------------------------------------------------

class OurTree {
 public:
  OurTree() : images_(nullptr, 16, 16) {
    images_.Add(FolderIcon(), QImage());
    tree_.SetNodeDataSize(sizeof(int));
    tree_.TreeOptions().SetAutoOptions(tree_.TreeOptions().AutoOptions() & ~toAutoSort);
    tree_.TreeOptions().SetPaintOptions(toHideFocusRect | toShowButtons | toShowRoot | toShowTreeLines |
                                        toShowVertGridLines | toThemeAware);
    tree_.TreeOptions().SetSelectionOptions(toFullRowSelect);
    TGTHeader& header = tree_.Header();
    header.SetOptions(hoColumnResize | hoDrag | hoShowSortGlyphs | hoVisible);
    for (auto [caption, width, right] : {std::tuple{"Folder", 500, false}, std::tuple{"Size", 200, true},
                                          std::tuple{"% of Parent", 200, true}}) {
      TGridTreeColumn* column = header.Columns().Add();
      column->SetText(QString::fromUtf8(caption));
      column->SetWidth(width);
      if (right) column->SetAlignment(taRightJustify);
    }
    tree_.SetImages(&images_);
    tree_.OnGetImageIndex = [](TBaseGridTree*, PGridNode, TGTImageKind kind, TColumnIndex column, bool&, int& index) {
      if (column == 0 && (kind == ikNormal || kind == ikSelected)) index = 0;
    };
    tree_.OnDrawNode = [this](TBaseGridTree*, const TGTPaintInfo& info) {
      const int n = *tree_.GetNodeData<int>(info.Node);
      QPainter& canvas = *info.Canvas;
      canvas.setPen(tree_.palette().color(QPalette::Text));
      const QString text = info.Column == 0 ? NameOf(n) : info.Column == 1 ? SizeOf(n) : PercentOf(n);
      // A one-line label placed on its baseline, as the program's cells are drawn.
      const QFontMetrics& metrics = metrics_;
      const QRect& r = info.ContentRect;
      const int y = r.top() + (r.height() + metrics.ascent() - metrics.descent()) / 2;
      const int x = info.Column == 0 ? r.left() + 2 : r.right() - 4 - metrics.horizontalAdvance(text);
      canvas.drawText(x, y, text);
    };
    Build();
  }

  int Nodes() const { return nodes_; }
  QAbstractScrollArea& Widget() { return tree_; }

 private:
  void Build() {
    tree_.BeginUpdate();
    for (int t = 0; t < TopFolders; ++t) {
      PGridNode top = Add(nullptr);
      for (int s = 0; s < SubFolders; ++s) {
        PGridNode sub = Add(top);
        for (int e = 0; e < Entries; ++e) Add(sub);
        tree_.SetExpanded(sub, true);
      }
      tree_.SetExpanded(top, true);
    }
    tree_.EndUpdate();
  }
  PGridNode Add(PGridNode parent) {
    PGridNode node = tree_.AddChild(parent);
    *tree_.GetNodeData<int>(node) = nodes_++;
    return node;
  }

  veltrum::toolkit::TCustomImageList images_;
  TGridDrawTree tree_;
  QFontMetrics metrics_{tree_.font()};
  int nodes_ = 0;
};

// ---- The peer ---------------------------------------------------------------------------


// ---- Measuring ------------------------------------------------------------------------------

struct Figures {
  double paint;
  double scroll;
};

// The viewport is rendered into an image of its size, so the figures hold the
// view's own work (moving the offsets, visiting rows, drawing cells) and not the
// offscreen platform's copy of the whole window, which both would pay alike.
void RenderViewport(QAbstractScrollArea& view, QImage& frame) {
  frame.fill(Qt::white);
  view.viewport()->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
}

Figures Measure(QAbstractScrollArea& view) {
  QScrollBar* bar = view.verticalScrollBar();
  QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  bar->setValue(0);
  RenderViewport(view, frame);
  const auto paintStart = std::chrono::steady_clock::now();
  RenderViewport(view, frame);
  const double paint = Milliseconds(std::chrono::steady_clock::now() - paintStart);
  const auto scrollStart = std::chrono::steady_clock::now();
  for (int page = 0; page < Pages; ++page) {
    bar->setValue(bar->value() + bar->pageStep());
    RenderViewport(view, frame);
  }
  const double scroll = Milliseconds(std::chrono::steady_clock::now() - scrollStart) / Pages;
  if (const char* shots = std::getenv("VELTRUM_BENCH_SHOTS"))
    frame.save(QString::fromLocal8Bit(shots) + QStringLiteral("/treepaint-frame-") + view.metaObject()->className() +
               QStringLiteral(".png"));
  return {paint, scroll};
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  OurTree ours;
  ours.Widget().resize(ViewWidth, ViewHeight);
  ours.Widget().show();

  FolderModel model;
  QTreeView peer;
  peer.setUniformRowHeights(true);
  peer.setModel(&model);
  peer.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  peer.header()->resizeSection(0, 500);
  peer.header()->resizeSection(1, 200);
  peer.header()->resizeSection(2, 200);
  peer.expandAll();
  peer.resize(ViewWidth, ViewHeight);
  peer.show();
  QCoreApplication::processEvents();

  std::vector<double> ourPaint, ourScroll, peerPaint, peerScroll, ratios;
  for (int round = 0; round < rounds; ++round) {
    const Figures a = Measure(ours.Widget());
    const Figures b = Measure(peer);
    ourPaint.push_back(a.paint);
    ourScroll.push_back(a.scroll);
    peerPaint.push_back(b.paint);
    peerScroll.push_back(b.scroll);
    ratios.push_back(b.scroll / a.scroll);
    std::fprintf(stderr, "round %d: ours paint %.2f ms scroll %.2f ms/page; qtreeview paint %.2f ms scroll %.2f ms/page\n",
                 round + 1, a.paint, a.scroll, b.paint, b.scroll);
  }
  if (const char* shots = std::getenv("VELTRUM_BENCH_SHOTS")) {
    ours.Widget().grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/treepaint-ours.png"));
    peer.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/treepaint-qtreeview.png"));
  }
  std::printf("%d %.2f %.2f %.2f %.2f %.2f\n", ours.Nodes(), Median(ourPaint), Median(ourScroll), Median(peerPaint),
              Median(peerScroll), Median(ratios));
  return 0;
}
