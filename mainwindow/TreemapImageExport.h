// The treemap of the scan roots as a PNG file of a chosen size, in colour or in shades
// of grey, without touching the map on screen. The size is checked before any pixel is
// allocated, and the file is written whole or not at all.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <unordered_map>

#include "mainwindow/FolderTreeTreemap.h"
#include "mainwindow/treemap/CushionShader.h"
#include "mainwindow/treemap/TreemapColors.h"
#include "mainwindow/treemap/TreemapTree.h"
#include "treegrid/BaseGridTree.h"

namespace veltrum::mainwindow {

struct TTreemapImageRequest {
  int Width = 0;
  int Height = 0;
  bool Grey = false;
  bool UseAllocated = false;
  bool ShowNames = true;
  QFont LabelFont;
  treemap::TShadingValues Shading;  // the files' quality: fast drawing off
};

// Draws every top-level node of tree side by side. Empty on success, else the message
// to show.
QString ExportTreemapImage(treemap::TTreemapTree& tree, const TTreemapImageRequest& request,
                           treemap::TTreemapColors& colors, const std::string& fileName);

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
