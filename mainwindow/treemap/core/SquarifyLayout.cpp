#include "mainwindow/treemap/core/SquarifyLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace veltrum::mainwindow::treemap {
namespace {

constexpr float kNegligible = 0.00001f;  // an item or row this thin has no ratio of its own
constexpr float kSliver = 0.25f;         // a row consumes at least this much

// Both values are positive lengths; the quotient counts only above kNegligible.
float Ratio(float t, float s) {
  const float lo = std::min(t, s);
  if (!(lo > kNegligible)) return 0;
  const float q = std::max(t, s) / lo;
  return std::isfinite(q) ? q : 0;
}

float ItemLength(std::uint64_t size, float unit) { return static_cast<float>(static_cast<double>(size) * unit); }

// The row being grown: its total, its largest item, and a min-heap of its items from
// which items are dropped once their length falls to kNegligible. The unit shrinks as
// the row grows, so a dropped item never counts again, and the heap's top is always the
// smallest counted item. The worst ratio of a row is that of its smallest or its largest
// counted item (the ratio falls toward the row's thickness and rises after it).
class TRowGrowth {
 public:
  explicit TRowGrowth(std::vector<std::uint64_t>& heap) : heap_(heap) { heap_.clear(); }

  void Add(std::uint64_t size) {
    total_ += size;
    largest_ = std::max(largest_, size);
    heap_.push_back(size);
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
  }
  std::uint64_t Total() const { return total_; }

  float WorstRatio(float thickness, float unit) {
    float worst = 1;
    if (!(thickness > kNegligible)) return worst;
    while (!heap_.empty() && !(ItemLength(heap_.front(), unit) > kNegligible)) {
      std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
      heap_.pop_back();
    }
    if (heap_.empty()) return worst;
    worst = std::max(worst, Ratio(thickness, ItemLength(heap_.front(), unit)));
    return std::max(worst, Ratio(thickness, ItemLength(largest_, unit)));
  }

 private:
  std::vector<std::uint64_t>& heap_;
  std::uint64_t total_ = 0;
  std::uint64_t largest_ = 0;
};

float Thickness(std::uint64_t rowTotal, std::uint64_t total, float across) {
  if (total == 0) return 0;
  return static_cast<float>(static_cast<double>(rowTotal) / static_cast<double>(total) * across);
}

float Unit(std::uint64_t rowTotal, float along) {
  return rowTotal == 0 ? 0.0f : static_cast<float>(along / static_cast<double>(rowTotal));
}

// The end (exclusive) of the row that starts at start.
std::size_t GrowRow(std::span<const std::uint64_t> sizes, std::size_t start, std::uint64_t total, float across,
                    float along, std::vector<std::uint64_t>& heap) {
  TRowGrowth row(heap);
  float previous = 0;
  for (std::size_t r = start; r < sizes.size(); ++r) {
    row.Add(sizes[r]);
    const float worst = row.WorstRatio(Thickness(row.Total(), total, across), Unit(row.Total(), along));
    if (r > start && worst > previous) return r;
    previous = worst;
  }
  return sizes.size();
}

}  // namespace

void SquarifyLayout(int Depth, const TctRectangle& Rect, std::span<const std::uint64_t> Sizes, std::size_t Start,
                    std::span<TctRectangle> Out, TLayoutScratch& scratch) {
  TctRectangle rect = Rect;
  std::uint64_t total = 0;
  for (std::size_t i = Start; i < Sizes.size(); ++i) total += Sizes[i];
  for (int depth = Depth;; ++depth) {
    if (Start >= Sizes.size()) return;
    if (depth > kMaxLayoutRows) {
      std::fill(Out.begin() + static_cast<std::ptrdiff_t>(Start), Out.end(), TctRectangle{});
      return;
    }
    const bool column = rect[kWidth] >= rect[kHeight];
    const float across = column ? rect[kWidth] : rect[kHeight];
    const float along = column ? rect[kHeight] : rect[kWidth];
    const std::size_t end = GrowRow(Sizes, Start, total, across, along, scratch.RowHeap);

    const std::uint64_t rowTotal = std::accumulate(Sizes.begin() + static_cast<std::ptrdiff_t>(Start),
                                                   Sizes.begin() + static_cast<std::ptrdiff_t>(end), std::uint64_t{0});
    const float t = Thickness(rowTotal, total, across);
    const float u = Unit(rowTotal, along);
    float position = column ? rect[kTop] : rect[kLeft];
    for (std::size_t i = Start; i < end; ++i) {
      const float length = ItemLength(Sizes[i], u);
      Out[i] = column ? LayoutRect(rect[kLeft], position, t, length) : LayoutRect(position, rect[kTop], length, t);
      position += length;
    }

    const float advance = std::max(t, kSliver);
    if (column) {
      rect[kLeft] += advance;
      rect[kWidth] -= advance;
    } else {
      rect[kTop] += advance;
      rect[kHeight] -= advance;
    }
    if (!((column ? rect[kWidth] : rect[kHeight]) > kSliver)) {
      std::fill(Out.begin() + static_cast<std::ptrdiff_t>(end), Out.end(), rect);
      return;
    }
    total -= rowTotal;
    Start = end;
  }
}

void SquarifyLayout(int Depth, const TctRectangle& Rect, std::span<const TTreemapItem> Items, std::size_t Start,
                    TTreemapTree& tree, TTreemapRectPool& pool, TLayoutScratch& scratch) {
  if (Start >= Items.size()) return;
  scratch.Sizes.resize(Items.size());
  scratch.Rects.resize(Items.size());
  for (std::size_t i = Start; i < Items.size(); ++i) scratch.Sizes[i] = Items[i].Size;
  SquarifyLayout(Depth, Rect, scratch.Sizes, Start, scratch.Rects, scratch);
  for (std::size_t i = Start; i < Items.size(); ++i) {
    if (Items[i].Node != nullptr) EnsureTreemapRect(tree, pool, Items[i].Node) = scratch.Rects[i];
  }
}

TLabelMetrics LabelMetricsForPpi(int ppi, bool showNames) {
  // MulDiv: the rounded quotient of a 64-bit product.
  const auto mulDiv = [](int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>((product + c / 2) / c);
  };
  return {mulDiv(12, ppi, 96), mulDiv(80, ppi, 96), showNames};
}

TctRectangle TreemapContentRect(const TctRectangle& drawRect, bool isGroupingNode, const TLabelMetrics& labels,
                                bool& reservedBand) {
  TctRectangle content = DrawingToLayout(drawRect);
  const auto th = static_cast<float>(labels.TextHeight);
  reservedBand = labels.ShowNames && !isGroupingNode && content[kHeight] > th &&
                 content[kWidth] >= static_cast<float>(labels.TextMinWidth);
  if (reservedBand) {
    content[kTop] += th + 1;
    content[kHeight] -= th + 2;
    content[kLeft] += 2;
    content[kWidth] -= 4;
  }
  return content;
}

TctRectangle RoundedDrawingRect(const TctRectangle& layout) {
  const auto round = [](float v) { return std::nearbyint(v); };
  return DrawingRect(round(layout[kLeft]), round(layout[kLeft] + layout[kWidth]), round(layout[kTop]),
                     round(layout[kTop] + layout[kHeight]));
}

}  // namespace veltrum::mainwindow::treemap
