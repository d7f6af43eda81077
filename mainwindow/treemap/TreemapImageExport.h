// The treemap of the scan roots as a PNG file of a chosen size, in colour or in shades
// of grey, without touching the map on screen. The size is checked before any pixel is
// allocated, and the file is written whole or not at all.
#pragma once

#include <QFont>
#include <QString>

#include <string>

#include "mainwindow/treemap/core/CushionShader.h"

namespace veltrum::mainwindow::treemap {
class TTreemapColors;
class TTreemapTree;
}  // namespace veltrum::mainwindow::treemap

namespace veltrum::mainwindow {

// The image's size and colours as the user chose them in the image dialog.
struct TTreemapImageChoice {
  int Width = 1920;
  int Height = 1080;
  bool Grey = false;
};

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

}  // namespace veltrum::mainwindow
