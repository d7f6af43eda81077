#include "mainwindow/gridview/ViewHeader.h"

#include <QFontMetrics>

#include <algorithm>
#include <limits>
#include <utility>

#include "mainwindow/gridview/ColumnFit.h"
#include "mainwindow/gridview/EventHook.h"
#include "mainwindow/gridview/TreeGridView.h"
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

namespace {

// The share of the pane the names keep when the other columns need room: enough to read
// a name.
constexpr int kKeptShareDivisor = 5;

// The column of names: the one the grid widens to fill the pane, else the tree's.
int NamesColumn(const TTreeGridView& view, bool& fillsPane) {
  const grid::TGTHeader& header = view.Header();
  const int autoSized = header.AutoSizeIndex();
  fillsPane = (header.Options() & grid::hoAutoResize) != 0 && autoSized >= 0 && autoSized < view.ColumnCount();
  return fillsPane ? autoSized : header.MainColumn();
}

bool IsShown(const TTreeGridView& view, int column) {
  return (view.Header().Columns()[column].Options() & grid::coVisible) != 0;
}

// The width the widest text of each column needs in the view's first rows; 0 for a
// column without texts.
std::vector<int> ContentWidths(const TTreeGridView& view, const QFont& font,
                               const std::function<QString(grid::PGridNode node, int column)>& cellText) {
  std::vector<grid::PGridNode> rows;
  for (grid::PGridNode node = view.GetFirstNoInit(); node && rows.size() < kMeasuredRows;
       node = view.GetNextNoInit(node))
    rows.push_back(node);
  std::vector<int> widths(static_cast<std::size_t>(view.ColumnCount()));
  for (int column = 0; column < view.ColumnCount(); ++column) {
    int& widest = widths[static_cast<std::size_t>(column)];
    for (const grid::PGridNode row : rows) {
      const QString text = cellText(row, column);
      if (!text.isEmpty()) widest = std::max(widest, ColumnWidthFor(view, font, text));
    }
  }
  return widths;
}

}  // namespace

void FitNumberColumns(TTreeGridView& view, const QFont& font,
                      const std::function<QString(grid::PGridNode node, int column)>& cellText) {
  bool namesFillPane = false;
  const int names = NamesColumn(view, namesFillPane);
  // A hidden view has no width of its own yet: its numbers widen, and it fits again as
  // it is shown.
  const bool shown = view.isVisible();
  const int pane = shown ? view.viewport()->width() : std::numeric_limits<int>::max() / 2;
  const std::vector<int> contents = ContentWidths(view, font, cellText);
  // The columns left to right, as the view shows them.
  std::vector<TViewColumn> ordered = view.DesignedColumns();
  std::stable_sort(ordered.begin(), ordered.end(), [&view](const TViewColumn& a, const TViewColumn& b) {
    return view.ColumnPosition(a.Id) < view.ColumnPosition(b.Id);
  });
  std::vector<TColumnRoom> columns;
  int namesPlace = -1;
  for (const TViewColumn& column : ordered) {
    const int id = column.Id;
    // Each fit starts from the user's widths: numbers that got shorter (another unit)
    // give the room back.
    const int user = IsShown(view, id) ? view.UserColumnWidth(id) : 0;
    if (id == names) {
      namesPlace = static_cast<int>(columns.size());
      const int kept = std::max(TitleWidthFor(view, id), shown ? pane / kKeptShareDivisor : 0);
      // The grid widens names that fill the pane to whatever the others leave.
      columns.push_back({namesFillPane ? kept : user, 0, kept, false});
    } else if (user == 0 || column.Sizing == TColumnSizing::Fixed) {
      columns.push_back({user, user, user, false});
    } else {
      columns.push_back({user, contents[static_cast<std::size_t>(id)], TitleWidthFor(view, id),
                         column.Alignment == grid::taRightJustify});
    }
  }
  const std::vector<int> widths = FitColumnWidths(columns, {pane, namesPlace, namesFillPane});
  for (std::size_t place = 0; place < ordered.size(); ++place) {
    const int id = ordered[place].Id;
    if (IsShown(view, id) && !(id == names && namesFillPane)) view.SetFittedColumnWidth(id, widths[place]);
  }
}

void FitWhenPaneChanges(TTreeGridView& view, std::function<void()> fit) {
  for (const QEvent::Type change : {QEvent::Resize, QEvent::Show}) {
    TEventHook::Install(*view.viewport(), change, [fit](QEvent*) {
      fit();
      return false;
    });
  }
}

bool SortsAscendingFirst(const TTreeGridView& view, int column) {
  const std::vector<TViewColumn>& columns = view.DesignedColumns();
  return column >= 0 && column < static_cast<int>(columns.size()) &&
         columns[static_cast<std::size_t>(column)].AscendingFirst;
}

}  // namespace veltrum::mainwindow
