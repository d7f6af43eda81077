// The squarified layout: the worked examples, the row limit, the sliver rule, and the
// linear-time row growth against a plain reference that rescans every row.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "mainwindow/treemap/core/SquarifyLayout.h"

namespace veltrum::mainwindow::treemap {
namespace {

std::vector<TctRectangle> Layout(const TctRectangle& rect, const std::vector<std::uint64_t>& sizes,
                                 std::size_t start = 0, TctRectangle fill = {}) {
  std::vector<TctRectangle> out(sizes.size(), fill);
  TLayoutScratch scratch;
  SquarifyLayout(1, rect, sizes, start, out, scratch);
  return out;
}

void ExpectRect(const TctRectangle& actual, float l, float t, float w, float h, int item) {
  EXPECT_NEAR(actual[kLeft], l, 1e-5) << "item " << item;
  EXPECT_NEAR(actual[kTop], t, 1e-5) << "item " << item;
  EXPECT_NEAR(actual[kWidth], w, 1e-5) << "item " << item;
  EXPECT_NEAR(actual[kHeight], h, 1e-5) << "item " << item;
}

TEST(SquarifyLayout, WorkedExample) {
  const auto out = Layout(LayoutRect(0, 0, 6, 4), {6, 6, 4, 3, 2, 2, 1});
  ExpectRect(out[0], 0, 0, 3, 2, 0);  // a column of the two 6s
  ExpectRect(out[1], 0, 2, 3, 2, 1);
  ExpectRect(out[2], 3, 0, 12.f / 7, 7.f / 3, 2);  // a band of 4 and 3
  ExpectRect(out[3], 3 + 12.f / 7, 0, 9.f / 7, 7.f / 3, 3);
  ExpectRect(out[4], 3, 7.f / 3, 1.2f, 5.f / 3, 4);  // then one item per row
  ExpectRect(out[5], 4.2f, 7.f / 3, 1.2f, 5.f / 3, 5);
  ExpectRect(out[6], 5.4f, 7.f / 3, 0.6f, 5.f / 3, 6);
}

TEST(SquarifyLayout, SmallCases) {
  // Four equal sizes in a square: two columns of two.
  auto out = Layout(LayoutRect(0, 0, 2, 2), {1, 1, 1, 1});
  ExpectRect(out[0], 0, 0, 1, 1, 0);
  ExpectRect(out[1], 0, 1, 1, 1, 1);
  ExpectRect(out[2], 1, 0, 1, 1, 2);
  ExpectRect(out[3], 1, 1, 1, 1, 3);
  // A single child fills the rectangle.
  out = Layout(LayoutRect(10, 20, 30, 40), {7});
  ExpectRect(out[0], 10, 20, 30, 40, 0);
  // Equal worst ratios keep growing: 3 x 2, three equal items -> both first items share
  // a column (ratio 2 both times), the third is a band of its own.
  out = Layout(LayoutRect(0, 0, 3, 2), {1, 1, 1});
  ExpectRect(out[0], 0, 0, 2, 1, 0);
  ExpectRect(out[1], 0, 1, 2, 1, 1);
  ExpectRect(out[2], 2, 0, 1, 2, 2);
  // A tall rectangle starts with a band along the top.
  out = Layout(LayoutRect(0, 0, 1, 3), {1, 2});
  ExpectRect(out[0], 0, 0, 1, 1, 0);
  // Positions before Start keep what they had.
  const TctRectangle mark = LayoutRect(-1, -2, -3, -4);
  out = Layout(LayoutRect(0, 0, 6, 4), {6, 6, 4, 3}, 2, mark);
  EXPECT_EQ(out[0], mark);
  EXPECT_EQ(out[1], mark);
  EXPECT_NE(out[2], mark);
}

TEST(SquarifyLayout, NegligibleItemsAndSlivers) {
  // A tiny item has no ratio of its own, so it joins the large one's column.
  auto out = Layout(LayoutRect(0, 0, 100, 100), {1'000'000'000, 1});
  EXPECT_FLOAT_EQ(out[1][kLeft], 0);
  EXPECT_FLOAT_EQ(out[1][kWidth], 100);
  // After the first column at most 0.25 pixel remains: the rest all get that sliver.
  out = Layout(LayoutRect(0, 0, 1, 1), {100, 1, 1});
  EXPECT_EQ(out[1], out[2]);
  EXPECT_NEAR(out[1][kLeft], 100.f / 102, 1e-6);
  EXPECT_NEAR(out[1][kWidth], 2.f / 102, 1e-6);
  EXPECT_FLOAT_EQ(out[1][kHeight], 1);
}

TEST(SquarifyLayout, AtMostAThousandRows) {
  // In a very wide strip every item is a row of its own.
  const std::vector<std::uint64_t> sizes(1002, 1);
  const auto out = Layout(LayoutRect(0, 0, 100000, 1), sizes);
  EXPECT_GT(out[999][kWidth], 0);
  EXPECT_EQ(out[1000], TctRectangle{});
  EXPECT_EQ(out[1001], TctRectangle{});
}

// The rule as written: the worst ratio rescans the whole row at every step.
std::vector<TctRectangle> ReferenceLayout(TctRectangle rect, const std::vector<std::uint64_t>& sizes) {
  std::vector<TctRectangle> out(sizes.size());
  std::size_t start = 0;
  for (int depth = 1; start < sizes.size(); ++depth) {
    if (depth > kMaxLayoutRows) {
      for (std::size_t i = start; i < sizes.size(); ++i) out[i] = {};
      break;
    }
    const bool column = rect[kWidth] >= rect[kHeight];
    const float across = column ? rect[kWidth] : rect[kHeight], along = column ? rect[kHeight] : rect[kWidth];
    double total = 0;
    for (std::size_t i = start; i < sizes.size(); ++i) total += static_cast<double>(sizes[i]);
    const auto thickness = [&](double s) { return total == 0 ? 0.f : static_cast<float>(s / total * across); };
    const auto unit = [&](double s) { return s == 0 ? 0.f : static_cast<float>(along / s); };
    float previous = 0;
    std::size_t end = sizes.size();
    double s = 0;
    for (std::size_t r = start; r < sizes.size(); ++r) {
      s += static_cast<double>(sizes[r]);
      const float t = thickness(s), u = unit(s);
      float worst = 1;
      for (std::size_t i = start; i <= r; ++i) {
        const float si = static_cast<float>(static_cast<double>(sizes[i]) * u);
        const float lo = std::min(t, si);
        if (lo > 0.00001f && std::isfinite(std::max(t, si) / lo)) worst = std::max(worst, std::max(t, si) / lo);
      }
      if (r > start && worst > previous) {
        end = r;
        s -= static_cast<double>(sizes[r]);
        break;
      }
      previous = worst;
    }
    const float t = thickness(s), u = unit(s);
    float position = column ? rect[kTop] : rect[kLeft];
    for (std::size_t i = start; i < end; ++i) {
      const float length = static_cast<float>(static_cast<double>(sizes[i]) * u);
      out[i] = column ? LayoutRect(rect[kLeft], position, t, length) : LayoutRect(position, rect[kTop], length, t);
      position += length;
    }
    const float a = std::max(t, 0.25f);
    (column ? rect[kLeft] : rect[kTop]) += a;
    (column ? rect[kWidth] : rect[kHeight]) -= a;
    if (!((column ? rect[kWidth] : rect[kHeight]) > 0.25f)) {
      for (std::size_t i = end; i < sizes.size(); ++i) out[i] = rect;
      break;
    }
    start = end;
  }
  return out;
}

TEST(SquarifyLayout, SameRowsAsTheRescanningRule) {
  std::mt19937_64 random(20);
  for (int round = 0; round < 300; ++round) {
    const std::size_t count = 1 + random() % 60;
    std::vector<std::uint64_t> sizes(count);
    for (auto& size : sizes) {
      // Mostly sorted-ish real sizes, with tiny and huge outliers mixed in.
      const int kind = static_cast<int>(random() % 10);
      size = kind == 0 ? 1 : kind == 1 ? (1ull << 40) + random() % 1000 : 1 + random() % 100000;
    }
    if (round % 2 == 0) std::sort(sizes.rbegin(), sizes.rend());
    const TctRectangle rect = LayoutRect(3, 5, 1 + static_cast<float>(random() % 1500), 1 + static_cast<float>(random() % 900));
    const auto expected = ReferenceLayout(rect, sizes);
    const auto actual = Layout(rect, sizes);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(actual[i], expected[i]) << "round " << round << " item " << i;
  }
}

TEST(SquarifyLayout, HundredThousandEqualFilesInLinearTime) {
  const std::vector<std::uint64_t> sizes(100000, 4096);
  const auto begin = std::chrono::steady_clock::now();
  const auto out = Layout(LayoutRect(0, 0, 1920, 1080), sizes);
  // A quadratic row rescan needs billions of steps here; linear growth a few milliseconds.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  double area = 0;
  for (const TctRectangle& r : out) area += static_cast<double>(r[kWidth]) * r[kHeight];
  EXPECT_NEAR(area, 1920.0 * 1080, 1920.0 * 1080 * 0.01);
}

TEST(TreemapGeometry, ContentRectangleRoundingAndLabelMetrics) {
  const TLabelMetrics labels = LabelMetricsForPpi(96, true);
  EXPECT_EQ(labels.TextHeight, 12);
  EXPECT_EQ(labels.TextMinWidth, 80);
  EXPECT_EQ(LabelMetricsForPpi(144, true).TextHeight, 18);
  bool band = false;
  // Large enough: the band of 12 + 1 pixels on top, 2 pixels at the sides and bottom.
  EXPECT_EQ(TreemapContentRect(DrawingRect(10, 110, 20, 120), false, labels, band), LayoutRect(12, 33, 96, 86));
  EXPECT_TRUE(band);
  for (const auto& [rect, grouping, showNames] :
       {std::tuple{DrawingRect(10, 89, 20, 120), false, true},    // narrower than 80
        std::tuple{DrawingRect(10, 110, 20, 32), false, true},    // height 12, not above it
        std::tuple{DrawingRect(10, 110, 20, 120), true, true},    // a grouping node
        std::tuple{DrawingRect(10, 110, 20, 120), false, false}}) {  // names off
    TLabelMetrics m = labels;
    m.ShowNames = showNames;
    EXPECT_EQ(TreemapContentRect(rect, grouping, m, band), DrawingToLayout(rect));
    EXPECT_FALSE(band);
  }
  EXPECT_EQ(RoundedDrawingRect(LayoutRect(0.5f, 1.5f, 2.0f, 1.0f)), DrawingRect(0, 2, 2, 2));  // halves to even
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
