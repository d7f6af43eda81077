#include "mainwindow/gridview/ColumnFit.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace veltrum::mainwindow {
namespace {

int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

// What the columns give when none is narrowed below max(floor, level).
int GivenAt(const std::vector<int>& widths, const std::vector<int>& floors, int level) {
  int given = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) given += std::max(0, widths[i] - std::max(floors[i], level));
  return given;
}

// Narrows the widest columns first, none below its floor, by `amount` in all or as much
// as the floors allow: the columns that would be whole at a common width stay whole.
// Returns what was taken.
int NarrowWidest(std::vector<int>& widths, const std::vector<int>& floors, int amount) {
  const int taken = std::min(amount, GivenAt(widths, floors, 0));
  if (taken <= 0) return 0;
  // The lowest common width that gives no more than asked.
  int low = 0, high = *std::max_element(widths.begin(), widths.end());
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (GivenAt(widths, floors, middle) <= taken) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  int rest = taken - GivenAt(widths, floors, low);
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::min(widths[i], std::max(floors[i], low));
  // A pixel less each, from the left, for columns at that width that may give one more:
  // fewer of them than the next lower width would narrow.
  for (std::size_t i = 0; i < widths.size() && rest > 0; ++i) {
    if (widths[i] == low && widths[i] > floors[i]) {
      --widths[i];
      --rest;
    }
  }
  return taken;
}

// What the names give in a view that scrolls: as much as brings the column the pane's
// edge cuts whole into the pane, where that is enough; columns further right are
// scrolled out of view whole, and a column left of the names moves with none of it.
int NamesGiveWay(const std::vector<int>& widths, std::size_t names, int namesRoom, int pane) {
  int left = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int right = left + widths[i];
    if (i >= names && widths[i] > 0 && right > pane) {
      const bool cut = left < pane, comesIn = right - namesRoom <= pane;
      return cut && comesIn ? right - pane : 0;
    }
    left = right;
  }
  return 0;
}

}  // namespace

std::vector<int> FitColumnWidths(std::span<const TColumnRoom> columns, const TPaneRoom& pane) {
  std::vector<int> widths, needs, leasts;
  for (const TColumnRoom& column : columns) {
    widths.push_back(column.Number ? std::max(column.Width, column.Content) : column.Width);
    needs.push_back(std::max(column.Content, column.Least));
    leasts.push_back(column.Least);
  }
  int over = Sum(widths) - pane.Width;
  if (over <= 0) return widths;
  const bool hasNames = pane.Names >= 0 && pane.Names < static_cast<int>(columns.size());
  const auto names = static_cast<std::size_t>(hasNames ? pane.Names : 0);
  // The names give way after the others' spare room, not in this step.
  if (hasNames) needs[names] = widths[names];
  // Columns wider than their texts need lose nothing that shows.
  over -= NarrowWidest(widths, needs, over);
  if (hasNames && over > 0) {
    const int namesRoom = std::max(0, widths[names] - leasts[names]);
    const int given = pane.KeepInPane ? std::min(over, namesRoom) : NamesGiveWay(widths, names, namesRoom, pane.Width);
    widths[names] -= given;
    over -= given;
    leasts[names] = widths[names];
  }
  // The pane is too narrow for what the columns show: in a view that keeps them in it,
  // the widest give way, down to their titles, and show what no longer fits as marks or
  // elided; another view scrolls.
  if (pane.KeepInPane && over > 0) NarrowWidest(widths, leasts, over);
  return widths;
}

}  // namespace veltrum::mainwindow
