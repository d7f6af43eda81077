// The tally of what a CSV re-import could not read: the lines it left out, the rows they
// held, and the warning that tells them. Nothing is left out without being counted
// here; the debug log names every line with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrum::scan::detail {

class CsvDamage {
 public:
  // How many line numbers the warning names; the rest it counts.
  static constexpr std::size_t kLinesNamed = 10;

  // Line `line` (its number in the file) was left out for `reason`; it held `rows` rows
  // (more than one where rows ran together), at least one.
  void LeftOut(std::int64_t line, const std::string& reason, std::size_t rows);

  bool Empty() const { return lines_ == 0; }
  std::uint64_t Lines() const { return lines_; }
  std::uint64_t Rows() const { return rows_; }

  // "line 7 could not be read and was left out: the path \"d/x\" is not absolute", or
  // for several lines their count, the rows they held, the first line numbers and the
  // first line's reason.
  std::string Warning() const;

 private:
  std::uint64_t lines_ = 0;
  std::uint64_t rows_ = 0;
  std::vector<std::int64_t> named_;
  std::string firstReason_;
};

}  // namespace veltrum::scan::detail
