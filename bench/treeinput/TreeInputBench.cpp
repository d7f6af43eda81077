// Input-side operations over a 1,000,000-node folder-shaped tree (100 top folders,
// 100 sub-folders each, 99 entries below each of those), on the offscreen platform:
//   getnodeat    GetNodeAt for 100,000 random positions of the fully expanded tree,
//                with the position cache in use (microseconds per call)
//   fullexpand   FullExpand of the whole collapsed tree (seconds)
//   fullcollapse FullCollapse of the whole expanded tree (seconds)
// The peer, in the same process, is a QTreeView (uniform row heights) over a
// QAbstractItemModel with the same rows: indexAt for the same positions (relative to
// its own scroll range), expandAll and collapseAll. Contenders alternate for `rounds`
// rounds. Prints per-round figures on standard error and, last:
//   <nodes> <getnodeat us> <fullexpand s> <fullcollapse s> <peer indexat us> <peer expandall s>
//   <peer collapseall s> <median expand ratio>
#include "treegrid/TreeGrid.h"

#include "bench/support/FolderTreeShape.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace veltrum::grid;
using namespace bench_folder_tree;

namespace {

constexpr int Lookups = 100000;



using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class OurTree {
 public:
  OurTree() {
    tree_.TreeOptions().SetAutoOptions(tree_.TreeOptions().AutoOptions() & ~toAutoSort);
    tree_.resize(1920, 1080);
    tree_.show();
    tree_.BeginUpdate();
    for (int t = 0; t < TopFolders; ++t) {
      PGridNode top = tree_.AddChild(nullptr);
      for (int s = 0; s < SubFolders; ++s) {
        PGridNode sub = tree_.AddChild(top);
        for (int e = 0; e < Entries; ++e) tree_.AddChild(sub);
      }
    }
    tree_.EndUpdate();
    nodes_ = static_cast<int>(tree_.TotalCount());
  }
  int Nodes() const { return nodes_; }
  double FullExpand() {
    const auto start = Clock::now();
    tree_.FullExpand();
    return Seconds(Clock::now() - start);
  }
  double FullCollapse() {
    const auto start = Clock::now();
    tree_.FullCollapse();
    return Seconds(Clock::now() - start);
  }
  // Microseconds per GetNodeAt, once the worker has built the cache.
  double GetNodeAt(const std::vector<double>& fractions) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!(tree_.TreeStates() & tsUseCache) && Clock::now() < deadline) QApplication::processEvents();
    if (!(tree_.TreeStates() & tsUseCache)) std::fprintf(stderr, "warning: no position cache\n");
    const double range = tree_.RootNode()->TotalHeight;
    int top = 0;
    std::size_t found = 0;
    const auto start = Clock::now();
    for (double f : fractions) found += tree_.GetNodeAt(0, static_cast<int>(f * range), false, top) != nullptr;
    const double us = Seconds(Clock::now() - start) * 1e6 / static_cast<double>(fractions.size());
    if (found == 0) std::fprintf(stderr, "warning: no node found\n");
    return us;
  }

 private:
  TGridDrawTree tree_;
  int nodes_ = 0;
};



class PeerTree {
 public:
  PeerTree() {
    view_.setUniformRowHeights(true);
    view_.setModel(&model_);
    view_.resize(1920, 1080);
    view_.show();
  }
  double ExpandAll() {
    const auto start = Clock::now();
    view_.expandAll();
    view_.verticalScrollBar()->maximum();  // the layout is done lazily: force it
    view_.indexAt(QPoint(5, 5));
    return Seconds(Clock::now() - start);
  }
  double CollapseAll() {
    const auto start = Clock::now();
    view_.collapseAll();
    view_.indexAt(QPoint(5, 5));
    return Seconds(Clock::now() - start);
  }
  // indexAt over the whole expanded tree: scroll so the position is on screen, then ask.
  double IndexAt(const std::vector<double>& fractions) {
    QScrollBar* bar = view_.verticalScrollBar();
    const int rows = bar->maximum() + bar->pageStep();
    const int rowHeight = std::max(1, view_.sizeHintForRow(0));
    std::size_t found = 0;
    const auto start = Clock::now();
    for (double f : fractions) {
      const int row = static_cast<int>(f * rows);
      bar->setValue(std::max(0, row - 1));
      found += view_.indexAt(QPoint(5, (row - bar->value()) * rowHeight + rowHeight / 2)).isValid();
    }
    const double us = Seconds(Clock::now() - start) * 1e6 / static_cast<double>(fractions.size());
    if (found == 0) std::fprintf(stderr, "warning: the peer found no index\n");
    return us;
  }

 private:
  FolderModel model_;
  QTreeView view_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::vector<double> fractions(Lookups);
  for (double& f : fractions) f = fraction(random);
  OurTree ours;
  PeerTree peer;
  std::vector<double> lookup, expand, collapse, peerLookup, peerExpand, peerCollapse, ratios;
  for (int round = 0; round < rounds; ++round) {
    const double e = ours.FullExpand();
    const double l = ours.GetNodeAt(fractions);
    const double c = ours.FullCollapse();
    const double pe = peer.ExpandAll();
    const double pl = peer.IndexAt(fractions);
    const double pc = peer.CollapseAll();
    std::fprintf(stderr, "round %d: getnodeat %.3f us, fullexpand %.3f s, fullcollapse %.3f s | indexat %.3f us, expandall %.3f s, collapseall %.3f s\n",
                 round + 1, l, e, c, pl, pe, pc);
    lookup.push_back(l);
    expand.push_back(e);
    collapse.push_back(c);
    peerLookup.push_back(pl);
    peerExpand.push_back(pe);
    peerCollapse.push_back(pc);
    ratios.push_back(pe / e);
  }
  std::printf("%d %.3f %.3f %.3f %.3f %.3f %.3f %.2f\n", ours.Nodes(), Median(lookup), Median(expand), Median(collapse),
              Median(peerLookup), Median(peerExpand), Median(peerCollapse), Median(ratios));
  return 0;
}
