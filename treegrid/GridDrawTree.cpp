#include "treegrid/GridDrawTree.h"

#include "treegrid/GridTreeClass.h"

namespace veltrum::grid {

const TGridTreeClass* TCustomGridDrawTree::ClassType() const { return &TCustomGridDrawTreeClass; }

// The handlers always get a canvas: the caller's, or the tree's own.
int TCustomGridDrawTree::DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) {
  int width = 2 * TextMargin();
  if (OnGetNodeWidth)
    UseCanvas(Canvas, [&](QPainter& canvas) { OnGetNodeWidth(this, &canvas, Node, Column, width); });
  return width;
}

QPoint TCustomGridDrawTree::DoGetCellContentMargin(PGridNode Node, TColumnIndex Column,
                                                   TGTCellContentMarginType Type, QPainter* Canvas) {
  QPoint margin(0, 0);
  if (OnGetCellContentMargin)
    UseCanvas(Canvas, [&](QPainter& canvas) { OnGetCellContentMargin(this, &canvas, Node, Column, Type, margin); });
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
