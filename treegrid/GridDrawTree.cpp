#include "treegrid/GridDrawTree.h"

#include "treegrid/GridTreeClass.h"

namespace veltrum::grid {

const TGridTreeClass* TCustomGridDrawTree::ClassType() const { return &TCustomGridDrawTreeClass; }

int TCustomGridDrawTree::DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) {
  int width = 2 * TextMargin();
  if (OnGetNodeWidth) OnGetNodeWidth(this, Canvas, Node, Column, width);
  return width;
}

QPoint TCustomGridDrawTree::DoGetCellContentMargin(PGridNode Node, TColumnIndex Column,
                                                   TGTCellContentMarginType Type, QPainter* Canvas) {
  QPoint margin(0, 0);
  if (OnGetCellContentMargin) OnGetCellContentMargin(this, Canvas, Node, Column, Type, margin);
  return margin;
}

void TCustomGridDrawTree::DoPaintNode(TGTPaintInfo& PaintInfo) {
  if (OnDrawNode) OnDrawNode(this, PaintInfo);
}

TGridDrawTree::TGridDrawTree(QWidget* parent) : TCustomGridDrawTree(parent) {
  FOptions.reset(new TGridTreeOptions(this));
}

const TGridTreeClass* TGridDrawTree::ClassType() const { return &TGridDrawTreeClass; }

}  // namespace veltrum::grid
