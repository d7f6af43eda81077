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

void CsvLineTally::LeftOut(std::int64_t first, std::uint64_t lines, const std::string& reason, std::size_t rows) {
  lines = std::max<std::uint64_t>(lines, 1);
  rows = std::max<std::size_t>(rows, 1);
  platform::DebugLog("LoadFromCSV - line " + LinesText(first, lines) + " left out (" + std::to_string(rows) +
                     (rows == 1 ? " row): " : " rows): ") + reason);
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

std::string CsvLineTally::Warning() const {
  if (leftOut_ == 0) return {};
  if (named_.empty()) return std::to_string(leftOut_) + " lines could not be read and were left out";
  const Stretch& first = named_.front();
  if (stretches_ == 1 && leftOut_ == first.lines) {
    const bool one = first.lines == 1;
    const std::string held =
        rows_ > 1 ? (one ? " (it holds " : " (they hold ") + std::to_string(rows_) + " rows)" : std::string();
    return (one ? "line " : "lines ") + LinesText(first.first, first.lines) + " could not be read and " +
           (one ? "was" : "were") + " left out" + held + ": " + firstReason_;
  }
  std::string text = std::to_string(leftOut_) + " lines could not be read and were left out";
  if (rows_ != leftOut_) text += ", " + std::to_string(rows_) + " rows in all";
  text += " (lines ";
  for (std::size_t i = 0; i < named_.size(); ++i) {
    if (i > 0) text += ", ";
    text += LinesText(named_[i].first, named_[i].lines);
  }
  if (stretches_ > named_.size()) text += " and " + std::to_string(stretches_ - named_.size()) + " more";
  return text + "); line " + std::to_string(first.first) + ": " + firstReason_;
}

}  // namespace veltrum::scan::detail
