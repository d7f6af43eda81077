// The folder tree's nodes as an image export walks them, apart from the map on screen.
#pragma once

#include <unordered_map>

#include "mainwindow/treemap/FolderTreeTreemap.h"

namespace veltrum::mainwindow {

// The folder tree's nodes in their current order, as the treemap walks them, but with
// cell cache slots of its own, so an image drawn through it leaves the on-screen map's
// cache alone.
class TViewTreemapTree final : public TFolderTreeTreemap {
 public:
  using TFolderTreeTreemap::TFolderTreeTreemap;
  treemap::TctRectangle* TreemapRect(treemap::PTreemapNode node) const override {
    const auto found = rects_.find(node);
    return found == rects_.end() ? nullptr : found->second;
  }
  void SetTreemapRect(treemap::PTreemapNode node, treemap::TctRectangle* rect) override { rects_[node] = rect; }

 private:
  std::unordered_map<treemap::PTreemapNode, treemap::TctRectangle*> rects_;
};

}  // namespace veltrum::mainwindow
