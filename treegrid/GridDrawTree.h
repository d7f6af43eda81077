// The draw tree: the tree-grid whose cell contents the owner paints in OnDrawNode.
// TGridDrawTree is the class the main window places; its option object is a
// TGridTreeOptions. The tree paints everything around a cell's content; the content
// width, the cell margin and the content itself come from the owner's events.
#pragma once

#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

using TGTDrawNodeEvent = std::function<void(TBaseGridTree* Sender, const TGTPaintInfo& PaintInfo)>;
using TGTGetCellContentMarginEvent =
    std::function<void(TBaseGridTree* Sender, QPainter* HintCanvas, PGridNode Node, TColumnIndex Column,
                       TGTCellContentMarginType CellContentMarginType, QPoint& CellContentMargin)>;
using TGTGetNodeWidthEvent = std::function<void(TBaseGridTree* Sender, QPainter* HintCanvas, PGridNode Node,
                                                TColumnIndex Column, int& NodeWidth)>;

class TCustomGridDrawTree : public TBaseGridTree {
 public:
  using TBaseGridTree::TBaseGridTree;
  const TGridTreeClass* ClassType() const override;

  TGTDrawNodeEvent OnDrawNode;
  TGTGetNodeWidthEvent OnGetNodeWidth;

  // 2 x TextMargin unless OnGetNodeWidth says otherwise.
  int DoGetNodeWidth(PGridNode Node, TColumnIndex Column, QPainter* Canvas) override;
  QPoint DoGetCellContentMargin(PGridNode Node, TColumnIndex Column, TGTCellContentMarginType Type,
                                QPainter* Canvas) override;
  void DoPaintNode(TGTPaintInfo& PaintInfo) override;
  // The draw tree's hints are drawn by the owner.
  TGTHintKind DefaultHintKind() const override { return vhkOwnerDraw; }

 protected:
  TGTGetCellContentMarginEvent OnGetCellContentMargin;
};

class TGridDrawTree : public TCustomGridDrawTree {
 public:
  explicit TGridDrawTree(QWidget* parent = nullptr);
  const TGridTreeClass* ClassType() const override;

  TGridTreeOptions& TreeOptions() { return static_cast<TGridTreeOptions&>(*FOptions); }
  // Copies the five option sets of `options` into this tree's own object.
  void SetTreeOptions(const TCustomGridTreeOptions& options) { options.AssignTo(*FOptions); }
};

}  // namespace veltrum::grid
