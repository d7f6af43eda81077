#include "treegrid/GridDrawTree.h"

namespace veltrum::grid {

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

}  // namespace veltrum::grid
