// The few calls on a view that window sources make without needing the tree-grid's
// class and the dozen headers it builds on. None is on a painting or scanning path.
#pragma once

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

class TTreeGridView;

// Drops every row.
void ClearRows(TTreeGridView& view);
// Repaints every row, for a change of the language, the theme or the marks shown.
void RepaintRows(TTreeGridView& view);
int TopLevelRowCount(const TTreeGridView& view);
// The four selection colours (focused and unfocused, fill and border).
void SetRowSelectionColor(TTreeGridView& view, toolkit::TColor color);

}  // namespace veltrum::mainwindow
