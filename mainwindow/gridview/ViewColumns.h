// What a view's column table says about each column's place and look (ViewHeader.h
// builds a view's header from it). Each view keeps one table, one row per column
// (FolderTreeColumns.h, FileListColumns.h, FileTypeColumns.h): its row also holds the
// cell's text and the column's sort order, so the layout, the captions, the settings,
// the painting, the sort and the exports all read the same row, and a column is added
// or moved there alone.
//
// A column's id is its place in its table, and the stored column settings (width and
// position per column number) are keyed by it: reordering rows changes what stored
// settings mean, while the designed positions may change freely.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <vector>

#include "treegrid/ViewTypes.h"

namespace veltrum::mainwindow {

// What a column's cells show. A figure (a number, a size, a share, a date) cut short
// would read as another one: the column widens to the widest its rows show, and one that
// still does not fit shows as marks (ElidedCellText). Words lose their end behind an
// ellipsis.
enum class TColumnContent { Words, Figures };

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
  TColumnContent Holds;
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

}  // namespace veltrum::mainwindow
