// How the views and the treemap look: the theme, the rows' font and height, grid lines,
// alternate rows, the sizes' decimals, the selection and the treemap's colours. Restored
// from the settings when the window is made and saved with them.
#pragma once

#include "mainwindow/treemap/core/TreemapColors.h"
#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

struct TViewOptions {
  int UITheme = 0;
  int TreeFontHeight = 12;
  int TreeRowHeight = 21;
  int TreeHorizontalLines = 0;
  int TreeAltRowColors = 0;
  int TreeDecimals = 1;
  toolkit::TColor SelectionColor = 0xC8C8C8;
  // The treemap's palette, extension lists and colouring mode.
  treemap::TTreemapColors TreemapColors;
  // Cushions shaded (the treemap and the file types' swatches), or flat.
  bool GradientEnabled = true;
};

}  // namespace veltrum::mainwindow
