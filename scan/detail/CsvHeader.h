// What each column of a listing is, as its first line names them, for the CSV re-import.
//
// The export writes the path, size, allocated size, modified date, attributes and the
// counts of files and folders, in that order, under titles in the interface language,
// then the column groups its switches ask for. A listing whose titles stand where the
// export puts them (or that names none of them: a header of its own words) is read by
// position, as it always was. One whose known titles stand elsewhere (columns swapped or
// left out by another tool) is read by title, never by position: the size read as the
// allocated size, or the files count as attributes, would change every row without a
// word. A header whose columns cannot be told apart that way (a title twice, a value the
// import needs not named, the path not first, or a title the export never writes beside
// the moved ones: a damaged title row over whole rows) is refused, and no row is read by it.
// A partial listing names the PARTIAL column last (scan/PartialListing.h), after the
// export's columns or, in a listing of five or six, after its own; a row holds it only
// where it has something to say.
//
// It owns the header's reading and the rules of how many columns a row holds; it does
// not read rows.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/MessageText.h"
#include "scan/detail/CsvPaths.h"

namespace veltrum::scan::detail {

// The export's own columns, in the order it writes them.
enum class ECsvColumn : std::size_t { Path, Size, Allocated, Modified, Attributes, Files, Folders };
inline constexpr std::size_t kCsvExportColumns = 7;

// Where a listing's header puts each column; positions count from 0 (the path's).
class TCsvLayout {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The field of a row (its fields from the path on) that holds the column; none where
  // the listing has no such column or the row ends before it.
  std::optional<std::string_view> Field(std::span<const std::string> row, ECsvColumn column) const;

  // Whether the listing has no such column at all.
  bool Lacks(ECsvColumn column) const { return at_[static_cast<std::size_t>(column)] == kNone; }

  // The position of a split name column (kSplitNameColumns' order); kNone where the
  // header does not name it.
  std::size_t NamePart(std::size_t part) const { return nameParts_[part]; }
  // Whether the header names all four split name columns.
  bool NamesSplit() const;

  // The most columns a row of this listing holds.
  std::size_t MostColumns() const { return mostColumns_; }

  // Whether the listing says it is partial (its header names the PARTIAL column).
  bool Partial() const { return partialAt_ != kNone; }
  // The row's word in the PARTIAL column; none where the row ends before it.
  std::optional<std::string_view> PartialMark(std::span<const std::string> row) const;

  // Why a row of `columns` columns (a folder's or a file's) is not one of this listing;
  // empty when it is.
  platform::TMessageText ColumnsProblem(std::size_t columns, bool folder) const;

  // Why no row can be read by this header; empty when rows can be.
  const platform::TMessageText& Refusal() const { return refusal_; }

  // The layout of a header's text (line 1 up to where a row would begin in it).
  static TCsvLayout Of(std::string_view header);

 private:
  void CountColumns(std::size_t columns, std::size_t optionalLast);
  void MapByTitle(const std::vector<std::optional<ECsvColumn>>& titled, std::size_t optionalLast);
  void EndOwnColumnsAt(std::size_t end);

  std::array<std::size_t, kCsvExportColumns> at_{0, 1, 2, 3, 4, 5, 6};
  std::array<std::size_t, kSplitNameColumns.size()> nameParts_{kNone, kNone, kNone, kNone};
  std::size_t headerColumns_ = 0;
  std::size_t mostColumns_ = kCsvExportColumns;
  std::size_t leastColumns_ = 5;
  std::size_t partialAt_ = kNone;
  bool byTitle_ = false;
  platform::TMessageText refusal_;
};

}  // namespace veltrum::scan::detail
