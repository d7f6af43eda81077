// How a view's columns share its pane: numbers widen to their widest text, taking room
// from the pane, then from columns wider than their texts, then from the names; a view
// that keeps every column in its pane narrows its widest numbers last of all.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "mainwindow/gridview/ColumnFit.h"

namespace veltrum::mainwindow {
namespace {

// Width, widest text, least width (title, or the names' kept share), number.
TColumnRoom Names(int width, int kept) { return {width, 0, kept, false}; }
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
      {"a view that scrolls: the names give way only as far as brings in the column the edge cuts",
       {Names(227, 100), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40), Number(60, 60, 40)}, Scrolls(400),
       {220, 60, 60, 60, 60}},
      {"a view that scrolls: the names keep their width where giving way brings no column in",
       {Names(160, 153), Number(90, 65, 40), Text(154, 154, 60)}, Scrolls(200), {160, 65, 154}},
      {"a view that scrolls: columns left of the names do not make them give way",
       {Number(90, 65, 40), Names(227, 153), Text(154, 154, 60)}, Scrolls(60, 1), {65, 227, 154}},
      {"a user's wider column keeps its width while the pane has room, a hidden one stays hidden",
       {Names(227, 153), Number(200, 40, 50), Number(0, 0, 0)}, Scrolls(1000), {227, 200, 0}},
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

}  // namespace
}  // namespace veltrum::mainwindow
