// The header's window: a child widget of the tree placed in the tree's top viewport
// margin. It paints through the column collection; mouse handling comes with the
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

 private:
  TBaseGridTree* FTree;
};

}  // namespace veltrum::grid
