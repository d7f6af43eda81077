// The treemap of the scan roots as a PNG file of a chosen size, in colour or in shades
// of grey, without touching the map on screen. The size is checked before any pixel is
// allocated, and the file is written whole or not at all.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <unordered_map>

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

// The folder tree's nodes (TTreeNodeData) in their current order, as the treemap walks
// them. The cell cache slots are its own, so an image drawn through it leaves the
// on-screen map's cache alone.
class TViewTreemapTree final : public treemap::TTreemapTree {
 public:
  explicit TViewTreemapTree(grid::TBaseGridTree& view) : view_(view) {}
  treemap::PTreemapNode FirstTopLevel() const override;
  treemap::PTreemapNode FirstChild(treemap::PTreemapNode node) const override;
  treemap::PTreemapNode NextSibling(treemap::PTreemapNode node) const override;
  const scan::TMFT_RECORD* Record(treemap::PTreemapNode node) const override;
  bool IsGroupingNode(treemap::PTreemapNode node) const override;
  treemap::TctRectangle*& TreemapRect(treemap::PTreemapNode node) override { return rects_[node]; }

 private:
  grid::TBaseGridTree& view_;
  std::unordered_map<treemap::PTreemapNode, treemap::TctRectangle*> rects_;
};

}  // namespace veltrum::mainwindow
