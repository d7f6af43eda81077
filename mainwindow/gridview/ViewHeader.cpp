#include "mainwindow/gridview/ViewHeader.h"

#include <QFontMetrics>

#include <algorithm>
#include <utility>

#include "mainwindow/gridview/TreeGridView.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kSwatchMaxWidth = 1000;
// Room beside the text margins: the column's own margins before the text (4 and the
// images' 2), the pixel the text keeps from the grid line, and one of air. More costs a
// column's room nine times over in the folder tree, where every column should show.
constexpr int kCellPadding = 8;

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
  // The header draws a title inside its cell's frame, 2 pixels in on either side, and
  // then inside the column's margins.
  constexpr int kHeaderFrame = 2 * 2;
  const grid::TGridTreeColumn& header = view.Header().Columns()[column];
  return header.CaptionWidth() + 2 * header.Margin() + kHeaderFrame;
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

bool SortsAscendingFirst(const TTreeGridView& view, int column) {
  const std::vector<TViewColumn>& columns = view.DesignedColumns();
  return column >= 0 && column < static_cast<int>(columns.size()) &&
         columns[static_cast<std::size_t>(column)].AscendingFirst;
}

}  // namespace veltrum::mainwindow
