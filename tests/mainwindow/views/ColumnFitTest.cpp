// How a view's columns share its pane: figures widen to their widest text, taking room
// from the pane, then from columns wider than their texts, then from the names, which
// keep what the names shown need, at most a sixth of the pane and the indentation of the
// deepest row shown; a view that keeps every column in its pane narrows its widest
// numbers last of all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "mainwindow/gridview/ColumnFit.h"

namespace veltrum::mainwindow {
namespace {

// Width, widest text, least width (title, or the names' kept share), number.
TColumnRoom Names(int width, int kept) { return {width, 0, kept, false}; }
// Names whose deepest row shown is indented `deeper` beyond the shallowest.
TColumnRoom DeepNames(int width, int deeper, int title) { return {width, deeper, title, false}; }
// Names opened deeper than a level below the shallowest row.
TColumnRoom OpenedDeep(int width, int deeper, int title) { return {width, deeper, title, false, 0, false, true}; }
// Names a level deep whose shallowest row shows its first letters at `legible`.
TColumnRoom LegibleNames(int width, int deeper, int title, int legible) {
  return {width, deeper, title, false, 0, false, false, legible};
}
// Names the user gave their width.
TColumnRoom UsersNames(int width, int kept) { return {width, 0, kept, false, 0, true}; }
// Names whose widest shown needs `whole` (indentation and icon included).
TColumnRoom ShortNames(int width, int whole, int title) { return {width, 0, title, false, whole}; }
TColumnRoom Number(int width, int content, int title) { return {width, content, title, true}; }
TColumnRoom Text(int width, int content, int title) { return {width, content, title, false}; }

// The pane's width, where its names are, and whether it keeps every column in it.
TPaneRoom Kept(int width) { return {width, 0, true}; }
TPaneRoom Scrolls(int width, int names = 0) { return {width, names, false}; }

TEST(ColumnFit, ColumnsShareThePane) {
  const struct {
    const char* name;
    std::vector<TColumnRoom> columns;  // left to right
    TPaneRoom pane;
    std::vector<int> widths;
  } cases[] = {
      {"room in the pane: numbers widen, every other width is kept",
       {Names(200, 100), Number(60, 75, 40), Text(80, 0, 60)}, Kept(500), {200, 75, 80}},
      {"the same in a view that scrolls",
       {Names(200, 100), Number(60, 75, 40), Text(80, 0, 60)}, Scrolls(500), {200, 75, 80}},
      {"a file count takes the room the extension leaves beside its title",
       {Names(94, 94), Number(62, 70, 40), Text(79, 0, 68), Number(74, 74, 40)}, Kept(309), {94, 70, 71, 74}},
      {"a file count takes the room a percentage leaves beside its number",
       {Names(94, 94), Number(62, 70, 40), Number(80, 62, 57)}, Kept(236), {94, 70, 72}},
      {"a pane too narrow for the sizes in bytes: they give way, the count stays whole, a collapsed column too",
       {Names(94, 94), Number(74, 135, 40), Number(62, 70, 40), Number(76, 135, 68), Text(0, 0, 70)}, Kept(324),
       {94, 80, 70, 80, 0}},
      {"a pane narrower than the titles: each column at its title, the names at their share",
       {Names(94, 94), Number(74, 135, 40), Text(79, 0, 68)}, Kept(150), {94, 40, 68}},
      {"a view that scrolls: a size's spare room brings the date whole into the pane",
       {Names(227, 153), Number(90, 65, 40), Text(154, 154, 60), Text(70, 0, 70)}, Scrolls(520), {227, 69, 154, 70}},
      {"a view that scrolls: the names give way to bring in the last column, which the edge cuts",
       {Names(227, 153), Number(90, 65, 40), Text(154, 154, 60), Text(70, 0, 70)}, Scrolls(500), {211, 65, 154, 70}},
      {"a view that scrolls, too narrow for every column: the names give way to bring in the date the edge cuts",
       {Names(227, 153), Number(90, 65, 40), Text(154, 154, 60), Text(70, 0, 70)}, Scrolls(400), {181, 65, 154, 70}},
      {"a view that scrolls: the names give way to bring in every column, down to their share",
       {Names(227, 100), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40)}, Scrolls(400),
       {160, 60, 60, 60, 60}},
      {"a view that scrolls: names the user widened give way only as far as brings in the column the edge cuts",
       {UsersNames(227, 100), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40)},
       Scrolls(400), {220, 60, 60, 60, 60}},
      {"a view that scrolls, too narrow for every column: the names bring in as many whole as their room allows",
       {Names(227, 153), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40),
        Number(60, 60, 40)},
       Scrolls(400), {160, 60, 60, 60, 60, 60}},
      {"short names keep only what they need: every column comes into the pane",
       {ShortNames(227, 80, 50), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40),
        Number(60, 60, 40), Text(154, 154, 60)},
       Scrolls(540), {86, 60, 60, 60, 60, 60, 154}},
      {"long names give way below their share, down to their title, where that brings every column into the pane",
       {ShortNames(227, 300, 50), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40),
        Number(60, 60, 40), Text(154, 154, 60)},
       Scrolls(540), {86, 60, 60, 60, 60, 60, 154}},
      {"long names where not even their title brings every column in: their share brings in what it can, the view "
       "scrolls",
       {ShortNames(227, 300, 50), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40),
        Number(60, 60, 40), Text(154, 154, 60)},
       Scrolls(480), {180, 60, 60, 60, 60, 60, 154}},
      {"names a level deep give way below their share beside their indentation where that brings every column in",
       {DeepNames(100, 24, 50), Number(100, 100, 40), Number(150, 150, 60), Text(73, 0, 73)}, Scrolls(400),
       {77, 100, 150, 73}},
      {"names give way below their share no further than their deepest row still shows its first letters: the "
       "view scrolls",
       {LegibleNames(100, 24, 50, 60), Number(100, 100, 40), Number(150, 150, 60), Text(73, 0, 73)}, Scrolls(400),
       {100, 100, 150, 73}},
      {"names give way below their share down to their deepest row's first letters where that brings every column in",
       {LegibleNames(100, 24, 50, 50), Number(100, 100, 40), Number(150, 150, 60), Text(73, 0, 73)}, Scrolls(400),
       {77, 100, 150, 73}},
      {"names opened deeper keep their width, so the names opened to stay readable: the view scrolls",
       {OpenedDeep(100, 24, 50), Number(100, 100, 40), Number(150, 150, 60), Text(73, 0, 73)}, Scrolls(400),
       {100, 100, 150, 73}},
      {"a view that scrolls: the names give way below their share to bring in a date the edge cuts, not widen",
       {DeepNames(100, 24, 50), Number(100, 100, 40), Number(150, 150, 60), Number(73, 73, 60), Number(60, 60, 40)},
       Scrolls(400), {77, 100, 150, 73, 60}},
      {"a view that scrolls: names opened deeper take the part of a date the edge cuts rather than give way for it",
       {OpenedDeep(100, 24, 50), Number(100, 100, 40), Number(150, 150, 60), Number(73, 73, 60), Number(60, 60, 40)},
       Scrolls(400), {150, 100, 150, 73, 60}},
      {"a view that scrolls: where giving way brings no column in, the names take the part of a number the edge cuts",
       {Names(160, 153), Number(90, 65, 40), Text(154, 154, 60)}, Scrolls(200), {200, 65, 154}},
      {"a view that scrolls: the names keep their width beside words the edge cuts, which show elided",
       {Names(160, 153), Number(90, 65, 40), Text(154, 154, 60)}, Scrolls(260), {160, 65, 154}},
      {"a view that scrolls: columns left of the names do not make them give way",
       {Number(90, 65, 40), Names(227, 153), Text(154, 154, 60)}, Scrolls(60, 1), {65, 227, 154}},
      {"a user's wider column keeps its width while the pane has room, a hidden one stays hidden",
       {Names(227, 153), Number(200, 40, 50), Number(0, 0, 0)}, Scrolls(1000), {227, 200, 0}},
      {"names opened deep widen past the user's width by their indentation beside their share",
       {DeepNames(150, 96, 60), Number(90, 80, 40)}, Scrolls(500), {179, 90}},
      {"names opened deep keep their share and indentation where giving way brings no column in: the view scrolls",
       {DeepNames(227, 96, 60), Number(90, 110, 40), Text(154, 154, 60)}, Scrolls(400), {227, 110, 154}},
      {"names that fill a kept pane keep their share and indentation, the grid gives them the rest",
       {DeepNames(0, 20, 60), Number(74, 135, 40), Number(62, 70, 40)}, Kept(400), {86, 135, 70}},
      {"a kept pane too narrow for the names' share beside the figures: the names give way below it, not a figure",
       {DeepNames(0, 40, 30), Number(74, 135, 40), Number(62, 70, 40)}, Kept(280), {75, 135, 70}},
      {"a pane not shown, of a view that keeps its columns in it: the numbers widen, nothing gives way",
       {DeepNames(227, 96, 60), Number(60, 75, 40)}, Kept(0), {227, 75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitColumnWidths(c.columns, c.pane), c.widths);
  }
}

// A view that keeps its columns in a pane narrower than they want fills it to the pixel,
// none below its title, whenever the titles and the names fit.
TEST(ColumnFit, AKeptPaneIsFilledExactly) {
  const std::vector<TColumnRoom> columns = {Names(60, 60), Number(70, 131, 35), Number(50, 97, 30),
                                            Number(66, 40, 45), Text(90, 0, 51)};
  for (int pane = 221; pane <= 444; pane += 7) {
    const std::vector<int> widths = FitColumnWidths(columns, Kept(pane));
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), pane);
    for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_GE(widths[i], columns[i].Least) << pane << " " << i;
  }
}

// The pane a view that keeps its columns in it needs: at that width every number is whole
// and the names keep their share, one pixel less and something gives way.
TEST(ColumnFit, ThePaneNeededShowsEveryFigureWhole) {
  const struct {
    const char* name;
    std::vector<TColumnRoom> columns;
    int names;
  } cases[] = {
      {"sizes in bytes beside a type name",
       {Names(0, 60), Number(74, 135, 40), Number(62, 70, 40), Text(70, 50, 68)}, 0},
      {"names indented beyond the shallowest row", {DeepNames(0, 40, 60), Number(74, 135, 40), Number(90, 60, 40)}, 0},
      {"a title wider than the names' share", {Names(0, 300), Number(74, 135, 40)}, 0},
      {"names shorter than their share", {ShortNames(0, 90, 60), Number(74, 135, 40), Number(90, 60, 40)}, 0},
      {"numbers narrower than the user made them", {Names(0, 60), Number(200, 70, 40), Text(25, 25, 25)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int needed = PaneWidthNeeded(c.columns, c.names);
    const auto whole = [&](int pane) {
      const std::vector<int> widths = FitColumnWidths(c.columns, Kept(pane));
      const TColumnRoom& names = c.columns[static_cast<std::size_t>(c.names)];
      const int share = names.Content + pane / kNamesShareDivisor;
      if (widths[static_cast<std::size_t>(c.names)] <
          std::max(names.Least, names.Whole > 0 ? std::min(names.Whole, share) : share))
        return false;
      for (std::size_t i = 0; i < c.columns.size(); ++i) {
        if (c.columns[i].Figure && widths[i] < c.columns[i].Content) return false;
      }
      return true;
    };
    EXPECT_TRUE(whole(needed));
    EXPECT_FALSE(whole(needed - 1));
  }
}

// The least a kept pane may give its neighbour: its figures whole, its names at their
// title; a pixel less and a figure shows marks.
TEST(ColumnFit, ThePaneLeastKeepsEveryFigureWhole) {
  const std::vector<TColumnRoom> columns = {DeepNames(0, 40, 30), Number(74, 135, 40), Number(62, 70, 40),
                                            Text(79, 0, 68)};
  const int least = PaneWidthLeast(columns, 0);
  EXPECT_EQ(least, 30 + 135 + 70 + 68);
  EXPECT_LT(least, PaneWidthNeeded(columns, 0));
  EXPECT_EQ(FitColumnWidths(columns, Kept(least)), (std::vector<int>{30, 135, 70, 68}));
  const std::vector<int> narrower = FitColumnWidths(columns, Kept(least - 1));
  EXPECT_TRUE(narrower[1] < 135 || narrower[2] < 70);
}

}  // namespace
}  // namespace veltrum::mainwindow
