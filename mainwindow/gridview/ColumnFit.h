// How a view's columns share the width of its pane, as a rule over widths alone: the
// views measure their texts and apply the widths (NumberColumnFit.h), the rule decides
// them, so it is the same for the folder tree, the file list and the file-type table, and
// tests call it without a window.
//
// A figure (a number, a date) is shown whole or as marks (ElidedCellText), never cut to
// another, so a column of figures widens to its widest; the room comes from the pane,
// then from columns wider than their texts need, then from the column of names, down to
// what it keeps: what the names shown need whole, at most a fixed share of the pane and
// as much more as its deepest row shown is indented further than its shallowest, so
// names stay readable however deep the tree is opened, and short names leave the room
// to the figures. What the pane still cannot hold makes the names give way further, below
// what they keep, down to their title and to the first letters of their deepest row's
// name (in a view that scrolls), where that brings every column into the pane; but names opened
// deeper than a level below their shallowest row keep what they keep, so that the names
// the user opened to stay readable. Otherwise it either runs past the pane's edge (a view
// that scrolls sideways; its names give way as far as that brings the columns the edge
// cuts whole into the pane, as many as it can, or only the first where the user gave the
// names their width; a first column that would show its figures cut comes in whole by
// the names giving way below what they keep, down to that floor, or else the names take
// its part in view) or, in a view that keeps every column in its pane, narrows the
// widest figures first, so marks appear only where the pane itself is too narrow for a
// figure.
#pragma once

#include <span>
#include <vector>

namespace veltrum::mainwindow {

struct TColumnRoom {
  int Width = 0;    // the width the user gave the column (stored, designed or dragged)
  // The width its widest shown text needs; 0 where nothing is measured. The column of
  // names: how much further its deepest row shown is indented than its shallowest.
  int Content = 0;
  int Least = 0;    // never narrower when it gives room: its title
  bool Figure = false;  // widened to its content, since a figure is whole or marks
  // The column of names: the width its widest name shown needs whole, indentation and
  // icon included; 0 where nothing is measured (the names then keep their share).
  int Whole = 0;
  // The column of names: the user gave it its width (dragged, or stored other than the
  // designed one). Such names give way only as far as brings in the column the pane's
  // edge cuts, not for every column.
  bool UsersWidth = false;
  // The column of names: rows shown more than a level deeper than the shallowest. Such
  // names never give way below what they keep: the view scrolls instead.
  bool OpenedDeep = false;
  // The column of names: the width at which its shallowest row still shows the first
  // letters of its name (indentation, icon and a few letters); 0 where nothing is
  // measured. Names that give way below what they keep stop there, beside the further
  // indentation of their deepest row, so no row is left with an icon and no letter.
  int Legible = 0;
};

struct TPaneRoom {
  int Width = 0;    // the width the pane shows rows in; 0: a pane not shown, whose numbers only widen
  int Names = -1;   // the column of names, which gives way after the others' spare room (-1: none)
  // Every column stays in the pane, the widest numbers narrowed if need be; otherwise
  // the view scrolls sideways.
  bool KeepInPane = false;
};

// The part of the pane the names' text keeps at most: a sixth, enough to read a name
// (some twenty characters in a pane of the designed window) beside nine columns.
inline constexpr int kNamesShareDivisor = 6;

// The width of each column; `columns` in the order the view shows them, left to right.
// The names widen to what they keep; a column of names that fills the pane is given
// with no width of its own (0).
std::vector<int> FitColumnWidths(std::span<const TColumnRoom> columns, const TPaneRoom& pane);

// The narrowest pane in which every figure shows whole and the names keep their share
// (names: the column of names, -1 for none): what a view needs to show every column
// with no marks.
int PaneWidthNeeded(std::span<const TColumnRoom> columns, int names);
// The narrowest pane in which every figure still shows whole, the names at their title:
// what a view that keeps its columns in it can give way to for its neighbour.
int PaneWidthLeast(std::span<const TColumnRoom> columns, int names);

}  // namespace veltrum::mainwindow
