// PLACEHOLDER until the painted tree-grid lands: stands where each of the three views
// (folder tree, file list, file-type table) goes, carrying the column titles, widths
// and positions and the sort state the window sets, and drawing a header of titles.
// Replaced by the tree-grid control itself.
#pragma once

#include <QFrame>
#include <QStringList>

#include <initializer_list>

#include <vector>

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

  int SortColumn = -1;
  bool SortDescending = false;
  int DefaultNodeHeight = 18;
  int TopLevelCount() const { return 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList titles_;
  std::vector<int> widths_;
  std::vector<int> positions_;
};

}  // namespace veltrum::mainwindow
