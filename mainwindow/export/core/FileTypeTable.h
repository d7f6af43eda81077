// The space per file extension of a scan: what the file-type table shows, the
// treemap's size-rank colours use and the file-type CSV writes.
//
// The key of a file is its extension from the last "." of its name, dot included,
// lower-cased in A..Z only ("Photo.JPG" -> ".jpg", "archive.tar.gz" -> ".gz",
// ".gitignore" -> ".gitignore"); a name without a dot, or whose key would be longer
// than 15 characters, counts under the empty key. A further name of a hard-linked file
// adds its size and count but no allocated size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::scan {
class TFinishedScan;
}

namespace veltrum::mainwindow::exports {

class TExportFilters;
struct TExportNode;

struct TFileTypeRow {
  std::string Ext;  // the key, UTF-8
  std::uint64_t Size = 0;
  std::uint64_t Allocated = 0;
  std::int64_t Count = 0;
  float Percent = 0;  // Size x 100 / the size of every root together; 0 when that is 0
};

// The key of a file name (UTF-16 in, UTF-8 out).
std::string ExtensionKey(std::u16string_view fileName);

// The file-type table. Rows come out largest size first.
class TFileTypeTable {
 public:
  // Every record that exists and is not a folder, of every engine, counts when the
  // filters accept it (none: every record). roots: the folder tree's top-level nodes,
  // whose sizes together the percentages are of, so that they add up to 100 over
  // several targets or a listing with several roots (none: all 0).
  void Build(std::span<const scan::TFinishedScan* const> engines, const TExportFilters* filters,
             std::span<const TExportNode> roots);

  const std::vector<TFileTypeRow>& Rows() const { return rows_; }
  // The roots' totals are lower bounds (a scan cancelled, a folder not read or not
  // listed): so is every total of the table.
  bool LowerBounds() const { return lowerBounds_; }

  // The twelve largest keys, padded with "*" to twelve (the treemap's size ranks).
  std::vector<std::string> Top12() const;

  // The table's order before its export, as the sortbyfiletypes switch says: 1 size
  // descending, 2 allocated size descending, anything else extension ascending.
  void SortForExport(int sortByFileTypes);

 private:
  std::vector<TFileTypeRow> rows_;
  bool lowerBounds_ = false;
};

}  // namespace veltrum::mainwindow::exports
