#include "mainwindow/ViewHeader.h"

#include <QFontMetrics>

#include <algorithm>
#include <limits>
#include <utility>

#include "mainwindow/TreeGridView.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kSwatchMaxWidth = 1000;
// Room beside the text margins: the column's own margin, the grid line and a little air.
constexpr int kCellPadding = 12;
// Enough rows to meet every width a number takes; a list of all files is not walked whole.
constexpr std::size_t kMeasuredRows = 1000;

}  // namespace

void AddDesignedColumns(TTreeGridView& view, std::vector<TViewColumn> columns) {
  std::vector<int> positions;
  for (const TViewColumn& designed : columns) {
    grid::TGridTreeColumn& column = *view.Header().Columns().Add();
    column.SetWidth(designed.Width);
    column.SetAlignment(designed.Alignment);
    if (designed.Sizing == TColumnSizing::Collapsible) column.SetMinWidth(0);
    if (designed.Sizing == TColumnSizing::Fixed) {
      column.SetMinWidth(designed.Width);
      column.SetMaxWidth(kSwatchMaxWidth);
      column.SetOptions(column.Options() & ~(grid::coResizable | grid::coDraggable));
    }
    positions.push_back(designed.Position);
  }
  MoveColumns(view, positions);
  view.SetDesignedColumns(std::move(columns));
}

void MoveColumns(TTreeGridView& view, const std::vector<int>& places) {
  std::vector<int> moved;
  for (int column = 0; column < std::min(view.ColumnCount(), static_cast<int>(places.size())); ++column) {
    if (places[static_cast<std::size_t>(column)] >= 0) moved.push_back(column);
  }
  std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) {
    return places[static_cast<std::size_t>(a)] < places[static_cast<std::size_t>(b)];
  });
  // Each move leaves the columns already placed to its left where they are.
  for (const int column : moved) view.SetColumnPosition(column, places[static_cast<std::size_t>(column)]);
}

void CaptionColumns(TTreeGridView& view, QString (*translate)(const char*)) {
  for (const TViewColumn& column : view.DesignedColumns()) {
    view.SetColumnText(column.Id, column.Title != nullptr ? translate(column.Title) : QString());
  }
}

int ColumnWidthFor(const TTreeGridView& view, const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text) + 2 * view.TextMargin() + kCellPadding;
}

void FitColumnToText(TTreeGridView& view, int column, const QFont& font, const QString& text) {
  const int needed = ColumnWidthFor(view, font, text);
  if (view.ColumnWidth(column) < needed) view.SetColumnWidth(column, needed);
}

int TitleWidthFor(const TTreeGridView& view, int column) {
  const grid::TGridTreeColumn& header = view.Header().Columns()[column];
  return header.CaptionWidth() + 2 * header.Margin();
}

void FitColumnTitle(TTreeGridView& view, int column) {
  const int needed = TitleWidthFor(view, column);
  if (view.ColumnWidth(column) < needed) view.SetColumnWidth(column, needed);
}

void FitColumnTitles(TTreeGridView& view, const QFont& font) {
  for (const TViewColumn& column : view.DesignedColumns()) {
    if (column.Sizing == TColumnSizing::Fixed) continue;
    FitColumnToText(view, column.Id, font, view.ColumnText(column.Id));
    FitColumnTitle(view, column.Id);
  }
}

namespace {

// The share of the view's width a column that takes what the others leave (the type
// name) keeps when the numbers widen: enough to read a name.
constexpr int kKeptShareDivisor = 5;

// How many pixels the number columns may grow by in all: in a view whose auto-sized
// column takes what the others leave, what keeps that column a readable share; else
// (or while the view is hidden and has no width of its own yet) any amount.
int RoomForNumbers(const TTreeGridView& view, const std::vector<int>& userWidths) {
  const grid::TGTHeader& header = view.Header();
  const int autoSized = header.AutoSizeIndex();
  if ((header.Options() & grid::hoAutoResize) == 0 || autoSized < 0 || autoSized >= view.ColumnCount() ||
      !view.isVisible())
    return std::numeric_limits<int>::max();
  const int kept = std::max(TitleWidthFor(view, autoSized), view.viewport()->width() / kKeptShareDivisor);
  int others = 0;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const bool shown = (header.Columns()[column].Options() & grid::coVisible) != 0;
    if (column != autoSized && shown) others += userWidths[static_cast<std::size_t>(column)];
  }
  return std::max(0, view.viewport()->width() - kept - others);
}

}  // namespace

void FitNumberColumns(TTreeGridView& view, const QFont& font,
                      const std::function<QString(grid::PGridNode node, int column)>& cellText) {
  std::vector<grid::PGridNode> rows;
  for (grid::PGridNode node = view.GetFirstNoInit(); node && rows.size() < kMeasuredRows;
       node = view.GetNextNoInit(node))
    rows.push_back(node);
  // Each fit starts from the user's widths: numbers that got shorter (another unit) give
  // the room back.
  std::vector<int> userWidths(static_cast<std::size_t>(view.ColumnCount()));
  for (int column = 0; column < view.ColumnCount(); ++column)
    userWidths[static_cast<std::size_t>(column)] = view.UserColumnWidth(column);
  std::vector<std::pair<int, int>> growth;  // column, pixels it needs beyond the user's width
  int wanted = 0;
  for (const TViewColumn& column : view.DesignedColumns()) {
    if (column.Alignment != grid::taRightJustify || column.Sizing == TColumnSizing::Fixed) continue;
    int widest = 0;
    for (const grid::PGridNode row : rows) {
      const QString text = cellText(row, column.Id);
      if (!text.isEmpty()) widest = std::max(widest, ColumnWidthFor(view, font, text));
    }
    const int more = std::max(0, widest - userWidths[static_cast<std::size_t>(column.Id)]);
    growth.emplace_back(column.Id, more);
    wanted += more;
  }
  // Past the room each column gets its share of it; a number still too wide for its
  // column shows as such (DrawCellText), never cut to other digits.
  const int room = RoomForNumbers(view, userWidths);
  for (const auto& [column, more] : growth) {
    const int given = wanted <= room ? more : static_cast<int>(static_cast<long long>(more) * room / wanted);
    view.SetFittedColumnWidth(column, userWidths[static_cast<std::size_t>(column)] + given);
  }
}

bool SortsAscendingFirst(const TTreeGridView& view, int column) {
  const std::vector<TViewColumn>& columns = view.DesignedColumns();
  return column >= 0 && column < static_cast<int>(columns.size()) &&
         columns[static_cast<std::size_t>(column)].AscendingFirst;
}

}  // namespace veltrum::mainwindow
