// The header's window: a child widget of the tree placed in the tree's top viewport
// margin, as wide as the viewport. It paints through the column collection; mouse handling comes with the
// interaction code.
#pragma once

#include <QWidget>

namespace veltrum::grid {

class TBaseGridTree;

class THeaderWidget : public QWidget {
 public:
  explicit THeaderWidget(TBaseGridTree* tree);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The event position in tree client coordinates (the header spans -Height..-1).
  QPoint TreePoint(const QMouseEvent* event) const;
  void UpdateCursor(QPoint P);
  TBaseGridTree* FTree;
};

// The piece of header above the vertical scroll bar: the bar starts below the header
// as it does below a non-client header, and this fills the corner in the header's
// background.
class THeaderFiller : public QWidget {
 public:
  explicit THeaderFiller(TBaseGridTree* tree);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBaseGridTree* FTree;
};

}  // namespace veltrum::grid
