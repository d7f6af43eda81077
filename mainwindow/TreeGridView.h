// The tree-grid of each of the window's three views (folder tree, file list, file-type
// table): the painted tree-grid with a visible header of the designed columns, and the
// few calls the window makes on it (column titles and layout for the settings, sort
// state, row height, header font, selection colour, grid lines). What the views draw in
// their cells comes with the views themselves.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/toolkit/Color.h"
#include "treegrid/GridDrawTree.h"

namespace veltrum::mainwindow {

class TTreeGridView : public grid::TGridDrawTree {
 public:
  // One column per designed width.
  TTreeGridView(std::initializer_list<int> widths, QWidget* parent = nullptr);

  int ColumnCount() const;
  QString ColumnText(int column) const;
  void SetColumnText(int column, const QString& text);
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  int ColumnPosition(int column) const;
  void SetColumnPosition(int column, int position);

  void SetSort(int column, bool descending);
  int SortColumn() const;
  bool SortDescending() const;
  // Rows and the header share the height.
  void SetRowHeight(int height);
  int RowHeight() const;
  void SetHeaderFont(const QFont& font);
  // The four selection colours (focused and unfocused, fill and border).
  void SetSelectionColor(toolkit::TColor color);
  toolkit::TColor SelectionColor() const;
  void SetHorizontalGridLines(bool shown);
  int TopLevelCount() const { return static_cast<int>(RootNodeCount()); }

  // The hint of the row under the pointer; rows with an empty text show none. Setting
  // it lets the view show row hints.
  void SetRowHint(std::function<QString(grid::PGridNode node)> hint);
  QString DoGetNodeHint(grid::PGridNode node, grid::TColumnIndex column,
                        grid::TGTTooltipLineBreakStyle& lineBreak) override;

 private:
  std::function<QString(grid::PGridNode node)> rowHint_;
};

}  // namespace veltrum::mainwindow
