// Builds and fits a view's header from its column table (ViewColumns.h): the designed
// columns in their places, their titles, the widths their texts need, and which way a
// first click sorts. The settings and the captions of the window call these.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

#include "mainwindow/gridview/ViewColumns.h"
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

// The width a column's header needs to show its title whole as it draws it now: in the
// header's font, with the sort glyph beside it when the view is sorted by the column.
int TitleWidthFor(const TTreeGridView& view, int column);
// Widens the column where its header would shorten the title (a click on a title puts
// the sort glyph beside it: the header's click handlers call this).
void FitColumnTitle(TTreeGridView& view, int column);

// The designed widths were made for another font or language: widens every column too
// narrow for its title in `font`, or in the header (TitleWidthFor; the swatch has none).
void FitColumnTitles(TTreeGridView& view, const QFont& font);

// Whether a first click on the column's header sorts ascending.
bool SortsAscendingFirst(const TTreeGridView& view, int column);

}  // namespace veltrum::mainwindow
