// The file-type pane beside the folder tree, and the width it takes of the splitter they
// share. It grows to what its figures need where the window has room, gives way at narrow
// widths so that the tree keeps its names and first number columns, and takes back the
// width it was given once there is room again. At its designed width it also gives the
// tree room for every column, down to what its own figures need; a width the user gave it
// (dragged, or stored from before) is kept instead, and one narrower than the figures it
// was set against stays so, marks and all. Giving way for the tree, its type names go
// down to their title before its figures would show marks. The settings keep the width given, never one
// the figures or the tree made. UI thread only.
#pragma once

#include <optional>

#include "mainwindow/shared/WindowDesign.h"

class QWidget;

namespace veltrum::mainwindow {

struct TTreePageControls;

class TSidePaneFit {
 public:
  // Over the tree page's splitter, whose edge the user may drag.
  TSidePaneFit(QWidget& window, TTreePageControls& treePage);

  // The splitter took another width (the window's, or the pane shown again).
  void Fit();
  // The pane's width from now on (a stored one), fitted to the window.
  void FitTo(int width);
  // The file-type table's rows need this width to show their figures whole, and at
  // least this one, their type names at their title.
  void FitToTypes(int rowsWidth, int rowsLeast);
  // The folder tree's rows need this width to show every column.
  void FitToTree(int rowsWidth);

 private:
  // The user moved the pane's edge: that is the width it keeps, also below its figures.
  void KeepDraggedWidth();
  // The user gave the pane a width: whether it is narrower than the figures is judged
  // now, or with the first figures known.
  void TakeUsersWidth(int width);
  void JudgeUsersWidth();
  void FitLater();
  // The width the pane takes where the window has room for it, of `total` it shares
  // with the tree.
  int Wanted(int total) const;
  // What the tree keeps beside the pane however narrow the window: its names and its
  // first number columns.
  int TreeKeeps() const;
  // The pane's width for the table's figures, at least (its type names at their title),
  // the tree's for every column (0 before their rows are known).
  int TypesNeed() const;
  int TypesLeast() const;
  int TypesAround(int rowsWidth) const;  // the table's rows in the pane
  int TreeNeeds() const;

  QWidget& window_;
  TTreePageControls& treePage_;
  int given_ = kDesignedSidePaneWidth;
  int typeRowsNeed_ = 0, typeRowsLeast_ = 0, treeRowsNeed_ = 0;
  bool fitPending_ = false;
  // The width is the user's, not the designed one: the tree gets no room from it.
  bool givenByUser_ = false;
  // The user narrowed the pane below its figures: it keeps that width, whatever they
  // need. Unknown until figures are known after the user gave the width.
  std::optional<bool> narrowedByUser_ = false;
};

}  // namespace veltrum::mainwindow
