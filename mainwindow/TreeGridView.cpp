#include "mainwindow/TreeGridView.h"

#include <QPainter>

namespace veltrum::mainwindow {

TTreeGridView::TTreeGridView(std::initializer_list<int> widths, QWidget* parent)
    : QFrame(parent), widths_(widths), positions_(widths.size()) {
  for (int i = 0; i < ColumnCount(); ++i) {
    titles_.append(QString());
    positions_[static_cast<std::size_t>(i)] = i;
  }
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setFocusPolicy(Qt::StrongFocus);
}

void TTreeGridView::SetColumnText(int column, const QString& text) {
  if (column >= 0 && column < titles_.size()) titles_[column] = text;
  update();
}

void TTreeGridView::SetColumnWidth(int column, int width) {
  widths_.at(static_cast<std::size_t>(column)) = width;
  update();
}

void TTreeGridView::SetColumnPosition(int column, int position) {
  positions_.at(static_cast<std::size_t>(column)) = position;
  update();
}

void TTreeGridView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  const int headerHeight = fontMetrics().height() + 8;
  const QRect header(frameWidth(), frameWidth(), width() - 2 * frameWidth(), headerHeight);
  painter.fillRect(header, palette().button());
  painter.setPen(palette().buttonText().color());
  std::vector<int> order(widths_.size());
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    const auto position = static_cast<std::size_t>(positions_[column]);
    if (position < order.size()) order[position] = static_cast<int>(column);
  }
  int x = header.left();
  for (const int column : order) {
    const int w = widths_[static_cast<std::size_t>(column)];
    const QRect cell(x, header.top(), w, headerHeight);
    painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, titles_.value(column));
    painter.setPen(palette().mid().color());
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.setPen(palette().buttonText().color());
    x += w;
  }
  painter.setPen(palette().mid().color());
  painter.drawLine(header.bottomLeft(), header.bottomRight());
}

}  // namespace veltrum::mainwindow
