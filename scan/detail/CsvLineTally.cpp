#include "scan/detail/CsvLineTally.h"

#include <algorithm>

#include "platform/DebugLog.h"

namespace veltrum::scan::detail {
namespace {

std::string LinesText(std::int64_t first, std::uint64_t lines) {
  const std::string from = std::to_string(first);
  return lines == 1 ? from : from + "-" + std::to_string(first + static_cast<std::int64_t>(lines) - 1);
}

}  // namespace

void CsvLineTally::LeftOut(std::int64_t first, std::uint64_t lines, const platform::TMessageText& reason,
                           std::size_t rows) {
  lines = std::max<std::uint64_t>(lines, 1);
  rows = std::max<std::size_t>(rows, 1);
  platform::DebugLog("LoadFromCSV - line " + LinesText(first, lines) + " left out (" + std::to_string(rows) +
                     (rows == 1 ? " row): " : " rows): ") + reason.English());
  if (stretches_ == 0) firstReason_ = reason;
  ++stretches_;
  leftOut_ += lines;
  rows_ += rows;
  if (named_.size() < kStretchesNamed) named_.push_back({first, lines});
}

void CsvLineTally::Reconcile(std::uint64_t linesInFile) {
  const std::uint64_t accounted = read_ + leftOut_;
  if (accounted > linesInFile) {
    platform::DebugLog("LoadFromCSV - " + std::to_string(accounted) + " lines read or left out, but the file holds " +
                       std::to_string(linesInFile));
    return;
  }
  const std::uint64_t untold = linesInFile - accounted;
  if (untold == 0) return;
  platform::DebugLog("LoadFromCSV - " + std::to_string(untold) + " lines were neither read nor told: left out");
  leftOut_ += untold;
  rows_ += untold;
}

platform::TMessageText CsvLineTally::Warning() const {
  using platform::Counted;
  if (leftOut_ == 0) return {};
  if (named_.empty())
    return Counted("%1 line could not be read and was left out", "%1 lines could not be read and were left out",
                   leftOut_);
  const Stretch& first = named_.front();
  if (stretches_ == 1 && leftOut_ == first.lines) return OneStretchWarning(LinesText(first.first, first.lines));
  std::vector<std::string> named;
  for (const Stretch& stretch : named_) named.push_back(LinesText(stretch.first, stretch.lines));
  const std::uint64_t more = stretches_ - named_.size();
  if (rows_ == leftOut_) {
    return Counted("%1 line could not be read and was left out (lines %2); line %3: %4",
                   "%1 lines could not be read and were left out (lines %2); line %3: %4", leftOut_)
        .List(named, more)
        .Text(std::to_string(first.first))
        .Part(firstReason_);
  }
  return Counted("%1 line could not be read and was left out, %2 in all (lines %3); line %4: %5",
                 "%1 lines could not be read and were left out, %2 in all (lines %3); line %4: %5", leftOut_)
      .Part(Counted("%1 row", "%1 rows", rows_))
      .List(named, more)
      .Text(std::to_string(first.first))
      .Part(firstReason_);
}

platform::TMessageText CsvLineTally::OneStretchWarning(std::string lines) const {
  using platform::Counted;
  using platform::Said;
  if (named_.front().lines == 1) {
    if (rows_ <= 1)
      return Said("line %1 could not be read and was left out: %2").Text(std::move(lines)).Part(firstReason_);
    return Counted("line %2 could not be read and was left out (it holds %1 row): %3",
                   "line %2 could not be read and was left out (it holds %1 rows): %3", rows_)
        .Text(std::move(lines))
        .Part(firstReason_);
  }
  if (rows_ <= 1)
    return Said("lines %1 could not be read and were left out: %2").Text(std::move(lines)).Part(firstReason_);
  return Counted("lines %2 could not be read and were left out (they hold %1 row): %3",
                 "lines %2 could not be read and were left out (they hold %1 rows): %3", rows_)
      .Text(std::move(lines))
      .Part(firstReason_);
}

}  // namespace veltrum::scan::detail
