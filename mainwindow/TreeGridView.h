// PLACEHOLDER until the painted tree-grid lands: stands where each of the three views
// (folder tree, file list, file-type table) goes, carrying the column titles, widths
// and positions and the sort state the window sets, and drawing a header of titles.
// Replaced by the tree-grid control itself.
#pragma once

#include <QFrame>
#include <QStringList>

#include <initializer_list>

#include <vector>

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

class TTreeGridView : public QFrame {
 public:
  // One column per designed width.
  TTreeGridView(std::initializer_list<int> widths, QWidget* parent = nullptr);

  int ColumnCount() const { return static_cast<int>(widths_.size()); }
  QString ColumnText(int column) const { return titles_.value(column); }
  void SetColumnText(int column, const QString& text);
  int ColumnWidth(int column) const { return widths_.at(static_cast<std::size_t>(column)); }
  void SetColumnWidth(int column, int width);
  int ColumnPosition(int column) const { return positions_.at(static_cast<std::size_t>(column)); }
  void SetColumnPosition(int column, int position);

  void SetSort(int column, bool descending) {
    sortColumn_ = column;
    sortDescending_ = descending;
  }
  int SortColumn() const { return sortColumn_; }
  bool SortDescending() const { return sortDescending_; }
  // Rows and header share the height.
  void SetRowHeight(int height) { rowHeight_ = height; }
  int RowHeight() const { return rowHeight_; }
  void SetHeaderFont(const QFont& font) { setFont(font); }
  // The four selection colours (focused and unfocused, fill and border).
  void SetSelectionColor(toolkit::TColor color) { selectionColor_ = color; }
  toolkit::TColor SelectionColor() const { return selectionColor_; }
  int TopLevelCount() const { return 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList titles_;
  std::vector<int> widths_;
  std::vector<int> positions_;
  int sortColumn_ = -1;
  bool sortDescending_ = false;
  int rowHeight_ = 18;
  toolkit::TColor selectionColor_ = 0xC8C8C8;
};

}  // namespace veltrum::mainwindow
