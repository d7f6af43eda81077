// The tree-grid of each of the window's three views (folder tree, file list, file-type
// table): the painted tree-grid with a visible header of its column table's columns,
// and the few calls the window makes on it (the table's layout, column titles, widths
// and places for the settings, sort state, row height, header font, selection colour,
// grid lines). What the views draw in their cells comes with the views themselves.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "mainwindow/gridview/ViewColumns.h"
#include "platform/toolkit/Color.h"
#include "treegrid/GridDrawTree.h"

namespace veltrum::mainwindow {

class TTreeGridView : public grid::TGridDrawTree {
 public:
  // Without columns: AddDesignedColumns gives the view its table's.
  explicit TTreeGridView(QWidget* parent = nullptr);

  // The layout of the view's column table, one row per column in id order.
  const std::vector<TViewColumn>& DesignedColumns() const { return designed_; }
  void SetDesignedColumns(std::vector<TViewColumn> columns) { designed_ = std::move(columns); }

  int ColumnCount() const;
  QString ColumnText(int column) const;
  void SetColumnText(int column, const QString& text);
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  // A width fitted to what the rows show for the moment: the user's own width stays the
  // one the settings keep, and the one a later fit starts from.
  void SetFittedColumnWidth(int column, int width);
  // The width the user gave the column (or the stored one): its fitted width until the
  // user changes it, then whatever they made it.
  int UserColumnWidth(int column) const;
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

  // A column whose right end meets the pane's right edge draws no grid line there, so
  // what the rows show at that edge changes with a sideways scroll: the rows are drawn
  // afresh rather than moved.
  void NotifyScroll(int deltaX, int deltaY) override;

  // The hint of the row under the pointer; rows with an empty text show none. Setting
  // it lets the view show row hints.
  void SetRowHint(std::function<QString(grid::PGridNode node)> hint);
  QString DoGetNodeHint(grid::PGridNode node, grid::TColumnIndex column,
                        grid::TGTTooltipLineBreakStyle& lineBreak) override;
  // A row's hint is text, shown in the hint window; an owner-drawn hint would need a size
  // the view never gives, and would never show.
  grid::TGTHintKind DefaultHintKind() const override;

 private:
  struct TFittedWidth {
    int User;    // the width before the fit
    int Fitted;  // the width the fit gave; another width now is the user's
  };
  std::function<QString(grid::PGridNode node)> rowHint_;
  std::map<int, TFittedWidth> fitted_;  // by column
  std::vector<TViewColumn> designed_;
};

}  // namespace veltrum::mainwindow
