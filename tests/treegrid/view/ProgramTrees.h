// The program's three tree-grids as fixtures: the folder tree, the file list and the
// file-type table, with their columns, header and option sets, a draw handler that
// writes each cell's text, and light and dark palettes.
#pragma once

#include "treegrid/TreeGrid.h"

#include <QImage>
#include <QPalette>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace veltrum::grid::testing {

enum class ProgramLayout { FolderTree, FileList, FileTypes };

struct DesignedColumn {
  const char* caption;
  TColumnPosition position;
  int width;
  bool right;
};

// The declared columns of each layout, in index order.
const std::vector<DesignedColumn>& ProgramColumns(ProgramLayout layout);

QPalette LightPalette();
QPalette DarkPalette();

// A draw tree set up like the program's: columns, header options, sort column and
// direction, option sets and the grey selection colours. Each node's data is an
// index into `Texts`; cells draw "text|column".
class ProgramTree : public TGridDrawTree {
 public:
  explicit ProgramTree(ProgramLayout layout);
  // Adds `count` top-level rows (folder tree: each with `children` children).
  void AddRows(int count, int children = 0);
  std::vector<QString> Texts;
  int DrawCalls = 0;

 private:
  ProgramLayout FLayout;
};

// Shows the tree offscreen at the given size and lets it finish its first paint.
void ShowAt(QWidget& widget, int width, int height);

// Saves a grab() of `widget` under the build folder (and the shots folder when set).
QImage SaveShot(QWidget& widget, const std::string& name);

}  // namespace veltrum::grid::testing
