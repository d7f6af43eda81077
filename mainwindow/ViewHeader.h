// Builds and fits a view's header from its column table (ViewColumns.h): the designed
// columns in their places, their titles, the widths their texts need, and which way a
// first click sorts. The settings and the captions of the window call these.
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <vector>

#include "mainwindow/ViewColumns.h"
#include "treegrid/ViewTypes.h"

namespace veltrum::mainwindow {

class TTreeGridView;

// Gives the view its table: one header column per row with its designed width,
// alignment and sizing, each at its designed position; the view keeps the layout.
void AddDesignedColumns(TTreeGridView& view, std::vector<TViewColumn> columns);

// Moves column i to places[i] (a negative place leaves it be), the leftmost place first,
// so that a whole arrangement comes back exactly and a single place moves one column.
void MoveColumns(TTreeGridView& view, const std::vector<int>& places);

// The headers' titles through `translate`; a column without a title keeps none.
void CaptionColumns(TTreeGridView& view, QString (*translate)(const char*));

// The width a column needs to show `text` whole in `font`.
int ColumnWidthFor(const TTreeGridView& view, const QFont& font, const QString& text);
// Widens the column where it is too narrow for `text`; a wider column stays as it is.
void FitColumnToText(TTreeGridView& view, int column, const QFont& font, const QString& text);

// The designed widths were made for another font: widens every column too narrow for
// its title in `font` (the swatch has none).
void FitColumnTitles(TTreeGridView& view, const QFont& font);

// Widens each right-aligned (number) column that is narrower than the widest text it
// shows in the view's rows made so far (in tree order, the first thousand); a wider
// column, as a user may have made it, stays.
void FitNumberColumns(TTreeGridView& view, const QFont& font,
                      const std::function<QString(grid::PGridNode node, int column)>& cellText);

// Whether a first click on the column's header sorts ascending.
bool SortsAscendingFirst(const TTreeGridView& view, int column);

}  // namespace veltrum::mainwindow
