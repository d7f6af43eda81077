// A draw tree whose protected painting state tests may set and read.
#pragma once

#include "treegrid/TreeGrid.h"

#include <QImage>

#include <string>

namespace veltrum::grid::testing {

class TestTree : public TGridDrawTree {
 public:
  TestTree() {
    SetNodeDataSize(sizeof(int));
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
  }
  using TBaseGridTree::FDropTargetNode;
  using TBaseGridTree::FNewSelRect;
  using TBaseGridTree::PaintTiledBackground;
  using TBaseGridTree::PaintStaticBackground;

  // Adds `count` children below `parent` (nullptr: top level); returns the first.
  PGridNode AddRows(PGridNode parent, int count) {
    PGridNode first = nullptr;
    for (int i = 0; i < count; ++i) {
      PGridNode node = AddChild(parent);
      if (!first) first = node;
    }
    return first;
  }
  PGridNode Row(int visibleIndex) {
    PGridNode node = GetFirstVisible();
    for (int i = 0; node && i < visibleIndex; ++i) node = GetNextVisible(node);
    return node;
  }
  int Paints = 0;

 protected:
  void Count(QPainter&) { ++Paints; }
};

}  // namespace veltrum::grid::testing
