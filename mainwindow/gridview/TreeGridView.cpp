#include "mainwindow/gridview/TreeGridView.h"

#include "mainwindow/gridview/TreeGridViewCalls.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {

TTreeGridView::TTreeGridView(QWidget* parent) : grid::TGridDrawTree(parent) {
  Header().SetOptions(Header().Options() | grid::hoVisible);
}

int TTreeGridView::ColumnCount() const { return Header().Columns().Count(); }
QString TTreeGridView::ColumnText(int column) const { return Header().Columns()[column].Text(); }
void TTreeGridView::SetColumnText(int column, const QString& text) { Header().Columns()[column].SetText(text); }
int TTreeGridView::ColumnWidth(int column) const { return Header().Columns()[column].Width(); }
void TTreeGridView::SetColumnWidth(int column, int width) {
  fitted_.erase(column);
  Header().Columns()[column].SetWidth(width);
}

void TTreeGridView::SetFittedColumnWidth(int column, int width) {
  const int user = UserColumnWidth(column);
  Header().Columns()[column].SetWidth(width);
  // The header may give the column another width than asked (its minimum, say).
  const int shown = ColumnWidth(column);
  if (shown == user) {
    fitted_.erase(column);
  } else {
    fitted_[column] = {user, shown};
  }
}

int TTreeGridView::UserColumnWidth(int column) const {
  const auto fit = fitted_.find(column);
  const int shown = ColumnWidth(column);
  return fit != fitted_.end() && fit->second.Fitted == shown ? fit->second.User : shown;
}

void TTreeGridView::NotifyScroll(int deltaX, int deltaY) {
  if (deltaX != 0) viewport()->update();
  grid::TGridDrawTree::NotifyScroll(deltaX, deltaY);
}

int TTreeGridView::ColumnPosition(int column) const {
  return static_cast<int>(Header().Columns()[column].Position());
}
void TTreeGridView::SetColumnPosition(int column, int position) {
  Header().Columns()[column].SetPosition(static_cast<grid::TColumnPosition>(position));
}

void TTreeGridView::SetSort(int column, bool descending) {
  Header().SetSortColumn(column);
  Header().SetSortDirection(descending ? grid::sdDescending : grid::sdAscending);
}
int TTreeGridView::SortColumn() const { return Header().SortColumn(); }
bool TTreeGridView::SortDescending() const { return Header().SortDirection() == grid::sdDescending; }

void TTreeGridView::SetRowHeight(int height) {
  SetDefaultNodeHeight(static_cast<std::uint32_t>(height));
  Header().SetDefaultHeight(height);
  Header().SetHeight(height);
}
int TTreeGridView::RowHeight() const { return static_cast<int>(DefaultNodeHeight()); }

void TTreeGridView::SetHeaderFont(const QFont& font) {
  setFont(font);
  Header().SetFont(font);
}

void TTreeGridView::SetSelectionColor(toolkit::TColor color) {
  grid::TGTColors& colors = Colors();
  colors.SetFocusedSelectionColor(color);
  colors.SetFocusedSelectionBorderColor(color);
  colors.SetUnfocusedSelectionColor(color);
  colors.SetUnfocusedSelectionBorderColor(color);
}
toolkit::TColor TTreeGridView::SelectionColor() const { return Colors().FocusedSelectionColor(); }

void TTreeGridView::SetHorizontalGridLines(bool shown) {
  grid::TGridTreeOptions& options = TreeOptions();
  const grid::TGTPaintOptions paint = options.PaintOptions();
  options.SetPaintOptions(shown ? paint | grid::toShowHorzGridLines : paint & ~grid::toShowHorzGridLines);
}

void TTreeGridView::SetRowHint(std::function<QString(grid::PGridNode node)> hint) {
  rowHint_ = std::move(hint);
  HintMode = rowHint_ ? grid::hmHint : grid::hmDefault;
}

grid::TGTHintKind TTreeGridView::DefaultHintKind() const {
  return rowHint_ ? grid::vhkText : grid::TGridDrawTree::DefaultHintKind();
}

QString TTreeGridView::DoGetNodeHint(grid::PGridNode node, grid::TColumnIndex column,
                                     grid::TGTTooltipLineBreakStyle& lineBreak) {
  if (!rowHint_) return grid::TGridDrawTree::DoGetNodeHint(node, column, lineBreak);
  lineBreak = grid::hlbDefault;
  return rowHint_(node);
}

void ClearRows(TTreeGridView& view) { view.Clear(); }

void RepaintRows(TTreeGridView& view) { view.InvalidateTree(); }

int TopLevelRowCount(const TTreeGridView& view) { return view.TopLevelCount(); }

void SetRowSelectionColor(TTreeGridView& view, toolkit::TColor color) { view.SetSelectionColor(color); }

}  // namespace veltrum::mainwindow
