// The tally of a CSV re-import's lines: each line of the file is read (a row made, the
// header, an empty line) or left out, and a left-out stretch of lines (one logical line,
// which a quoted field may spread over several) is told with its first line number, its
// reason and the rows it held. After the pass one reconciliation against the lines the
// file holds counts as left out whatever was neither read nor told, so that
// lines read + lines left out = lines in the file, whatever the damage was. The warning
// tells the count; the debug log names every stretch with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pure/MessageText.h"

namespace veltrum::scan::detail {

class CsvLineTally {
 public:
  // How many stretches the warning names; the rest it counts.
  static constexpr std::size_t kStretchesNamed = 10;

  void Read(std::uint64_t lines) { read_ += lines; }

  // The `lines` lines from line `first` on (its number in the file) were left out for
  // `reason`; they held `rows` rows (more than one where rows ran together), at least one.
  void LeftOut(std::int64_t first, std::uint64_t lines, const platform::TMessageText& reason, std::size_t rows);

  // After a pass over the whole file: the lines it holds that were neither read nor left
  // out are left out too, each counting one row.
  void Reconcile(std::uint64_t linesInFile);

  bool Empty() const { return leftOut_ == 0; }
  std::uint64_t LinesRead() const { return read_; }
  std::uint64_t LinesLeftOut() const { return leftOut_; }
  std::uint64_t RowsLeftOut() const { return rows_; }

  // "line 7 could not be read and was left out: the path \"d/x\" is not absolute", or
  // for several lines their count, the rows they held, the first stretches and the
  // first one's reason.
  platform::TMessageText Warning() const;

 private:
  // The warning for one stretch that holds every line left out: `lines` as they are named.
  platform::TMessageText OneStretchWarning(std::string lines) const;

  struct Stretch {
    std::int64_t first;
    std::uint64_t lines;
  };

  std::uint64_t read_ = 0;
  std::uint64_t leftOut_ = 0;
  std::uint64_t rows_ = 0;
  std::uint64_t stretches_ = 0;
  std::vector<Stretch> named_;
  platform::TMessageText firstReason_;
};

}  // namespace veltrum::scan::detail
