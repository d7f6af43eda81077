// How a view's columns share the width of its pane, as a rule over widths alone: the
// views measure their texts and apply the widths (ViewHeader.h), the rule decides them,
// so it is the same for the folder tree, the file list and the file-type table, and
// tests call it without a window.
//
// A number is shown whole or as marks (ElidedCellText), never cut to other digits, so a
// number column widens to its widest number; the room comes from the pane, then from
// columns wider than their texts need, then from the column of names, down to the share
// it keeps. What the pane still cannot hold either runs past its edge (a view that
// scrolls sideways; its names give way only as far as that brings the column the edge
// cuts whole into the pane) or, in a view that keeps every column in its pane, narrows
// the widest numbers first, so marks appear only where the pane itself is too narrow
// for a number.
#pragma once

#include <span>
#include <vector>

namespace veltrum::mainwindow {

struct TColumnRoom {
  int Width = 0;    // the width the user gave the column (stored, designed or dragged)
  int Content = 0;  // the width its widest shown text needs; 0 where nothing is measured
  int Least = 0;    // never narrower when it gives room: its title (the names: their kept share)
  bool Number = false;  // widened to its content, since a number is whole or marks
};

struct TPaneRoom {
  int Width = 0;    // the width the pane shows rows in
  int Names = -1;   // the column of names, which gives way after the others' spare room (-1: none)
  // Every column stays in the pane, the widest numbers narrowed if need be; otherwise
  // the view scrolls sideways.
  bool KeepInPane = false;
};

// The width of each column; `columns` in the order the view shows them, left to right.
std::vector<int> FitColumnWidths(std::span<const TColumnRoom> columns, const TPaneRoom& pane);

}  // namespace veltrum::mainwindow
