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

// What the names give in a view that scrolls (negative: what they take). They give way
// first: all the pane lacks, where their room down to what they keep holds it, or, unless
// they are opened deep, where their title beside the indentation of their deepest row
// still does (a view that needs no scrolling reads better than names at their share).
// Otherwise the view scrolls, and they give as much as brings the columns the pane's edge
// cuts whole into the pane, as many as their room brings in; columns further right are
// scrolled to whole. Names whose width the user gave give way only for the first of them.
// Where not even the first comes in, and it would show its figures cut or as marks (its
// part in view narrower than they are), the names give way below what they keep as far
// as brings it whole in, down to that floor; only where that is not enough do they take
// that part instead, and the column begins at the edge, to be scrolled to whole. A
// column left of the names moves with none of it.
int NamesGiveWay(std::span<const TColumnRoom> columns, const std::vector<int>& widths, std::size_t names,
                 int namesRoom, int pane, int over) {
  const TColumnRoom& named = columns[names];
  const bool every = !named.UsersWidth;
  const int belowShare =
      named.OpenedDeep ? namesRoom : std::max(namesRoom, widths[names] - (named.Content + std::max(named.Least, named.Legible)));
  if (every && over <= belowShare) return over;
  int left = 0, given = 0;
  for (std::size_t i = 0; i < widths.size(); left += widths[i], ++i) {
    const int right = left + widths[i];
    if (i < names || widths[i] == 0 || right <= pane) continue;
    if (right - pane <= namesRoom) {
      given = right - pane;
      if (!every) break;
      continue;
    }
    if (given > 0 || left >= pane) break;
    const int inView = pane - left;
    if (i == names || !columns[i].Figure || inView >= columns[i].Content) return 0;
    return right - pane <= belowShare ? right - pane : -inView;
  }
  return given;
}

// What the names keep in a pane: their title, or what the names shown need whole, at
// most their share of it and the indentation of the deepest row shown beyond the
// shallowest.
int NamesKeep(const TColumnRoom& names, int pane) {
  const int share = names.Content + pane / kNamesShareDivisor;
  return std::max(names.Least, names.Whole > 0 ? std::min(names.Whole, share) : share);
}

bool HasNames(std::span<const TColumnRoom> columns, int names) {
  return names >= 0 && names < static_cast<int>(columns.size());
}

// A column other than the names at the width it starts from, and at the width it needs
// to show its texts (or its title).
int StartWidth(const TColumnRoom& column) {
  return column.Figure ? std::max(column.Width, column.Content) : column.Width;
}
int NeededWidth(const TColumnRoom& column) { return std::max(column.Content, column.Least); }

// What the columns other than the names need to show their texts whole.
int OthersNeed(std::span<const TColumnRoom> columns, int names) {
  const bool hasNames = HasNames(columns, names);
  int others = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!(hasNames && i == static_cast<std::size_t>(names)))
      others += std::min(StartWidth(columns[i]), NeededWidth(columns[i]));
  }
  return others;
}

}  // namespace

std::vector<int> FitColumnWidths(std::span<const TColumnRoom> columns, const TPaneRoom& pane) {
  const bool hasNames = HasNames(columns, pane.Names);
  const auto names = static_cast<std::size_t>(hasNames ? pane.Names : 0);
  std::vector<int> widths, needs, leasts;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const TColumnRoom& column = columns[i];
    if (hasNames && i == names) {
      // The names widen to what they keep, and give way after the others' spare room,
      // not in that step.
      const int keep = pane.Width > 0 ? NamesKeep(column, pane.Width) : column.Least;
      widths.push_back(std::max(column.Width, keep));
      needs.push_back(widths.back());
      leasts.push_back(keep);
    } else {
      widths.push_back(StartWidth(column));
      needs.push_back(NeededWidth(column));
      leasts.push_back(column.Least);
    }
  }
  int over = Sum(widths) - pane.Width;
  if (pane.Width <= 0 || over <= 0) return widths;
  // Columns wider than their texts need lose nothing that shows.
  over -= NarrowWidest(widths, needs, over);
  if (hasNames && over > 0) {
    const int namesRoom = std::max(0, widths[names] - leasts[names]);
    const int given =
        pane.KeepInPane ? std::min(over, namesRoom) : NamesGiveWay(columns, widths, names, namesRoom, pane.Width, over);
    widths[names] -= given;
    over -= given;
    leasts[names] = widths[names];
  }
  // The pane is too narrow for what the columns show: in a view that keeps them in it,
  // the names give way further, down to their title, and show elided, since a figure
  // shown as marks tells nothing; then the widest figures give way, down to their titles,
  // and show what no longer fits as marks; another view scrolls.
  if (hasNames && pane.KeepInPane && over > 0) {
    const int belowShare = std::clamp(widths[names] - columns[names].Least, 0, over);
    widths[names] -= belowShare;
    over -= belowShare;
    leasts[names] = widths[names];
  }
  if (pane.KeepInPane && over > 0) NarrowWidest(widths, leasts, over);
  return widths;
}

int PaneWidthLeast(std::span<const TColumnRoom> columns, int names) {
  const int others = OthersNeed(columns, names);
  return HasNames(columns, names) ? others + columns[static_cast<std::size_t>(names)].Least : others;
}

int PaneWidthNeeded(std::span<const TColumnRoom> columns, int names) {
  const bool hasNames = HasNames(columns, names);
  const int others = OthersNeed(columns, names);
  if (!hasNames) return others;
  const TColumnRoom& named = columns[static_cast<std::size_t>(names)];
  // The names' share grows with the pane: the narrowest pane that holds it beside the rest.
  int width = others + std::max(named.Least, named.Whole > 0 ? std::min(named.Whole, named.Content) : named.Content);
  while (width < others + NamesKeep(named, width)) ++width;
  return width;
}

}  // namespace veltrum::mainwindow
