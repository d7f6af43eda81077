// What a view's column table says about each column's place and look, and the calls
// that build a view's header from it. Each view keeps one table, one row per column
// (FolderTreeColumns.h, FileListColumns.h, FileTypeColumns.h): its row also holds the
// cell's text and the column's sort order, so the layout, the captions, the settings,
// the painting, the sort and the exports all read the same row, and a column is added
// or moved there alone.
//
// A column's id is its place in its table, and the stored column settings (width and
// position per column number) are keyed by it: reordering rows changes what stored
// settings mean, while the designed positions may change freely.
#pragma once

#include <QFont>
#include <QString>

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "treegrid/ViewTypes.h"

namespace veltrum::mainwindow {

class TTreeGridView;

enum class TColumnSizing {
  Normal,       // resizable and movable, down to the grid's minimum width
  Collapsible,  // may be narrowed to nothing (attributes)
  Fixed,        // neither resizable nor movable (the colour swatch)
};

struct TViewColumn {
  int Id;
  const char* Title;  // English, translated where the header is captioned; nullptr: none
  int Position;       // designed place from the left
  int Width;          // designed width at 96 pixels per inch
  grid::TAlignment Alignment;
  TColumnSizing Sizing;
  bool AscendingFirst;  // a first click on the header sorts ascending (names), else descending
};

// The layout part of a view's table rows.
template <std::derived_from<TViewColumn> Row>
std::vector<TViewColumn> ColumnLayouts(std::span<const Row> rows) {
  return {rows.begin(), rows.end()};
}

// Whether a table is sound: ids are places, and the designed positions are each place once.
template <std::derived_from<TViewColumn> Row, std::size_t N>
constexpr bool IsColumnTable(const std::array<Row, N>& rows) {
  std::array<bool, N> placed{};
  for (std::size_t i = 0; i < N; ++i) {
    const int position = rows[i].Position;
    if (rows[i].Id != static_cast<int>(i) || position < 0 || position >= static_cast<int>(N) ||
        placed[static_cast<std::size_t>(position)])
      return false;
    placed[static_cast<std::size_t>(position)] = true;
  }
  return true;
}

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

// Widens each right-aligned (number) column that is narrower than the widest text it
// shows in the view's rows made so far (in tree order, the first thousand); a wider
// column, as a user may have made it, stays.
void FitNumberColumns(TTreeGridView& view, const QFont& font,
                      const std::function<QString(grid::PGridNode node, int column)>& cellText);

// Whether a first click on the column's header sorts ascending.
bool SortsAscendingFirst(const TTreeGridView& view, int column);

}  // namespace veltrum::mainwindow
