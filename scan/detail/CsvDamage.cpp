#include "scan/detail/CsvDamage.h"

#include <algorithm>

#include "platform/DebugLog.h"

namespace veltrum::scan::detail {

void CsvDamage::LeftOut(std::int64_t line, const std::string& reason, std::size_t rows) {
  rows = std::max<std::size_t>(rows, 1);
  platform::DebugLog("LoadFromCSV - line " + std::to_string(line) + " left out (" + std::to_string(rows) +
                     (rows == 1 ? " row): " : " rows): ") + reason);
  if (lines_ == 0) firstReason_ = reason;
  ++lines_;
  rows_ += rows;
  if (named_.size() < kLinesNamed) named_.push_back(line);
}

std::string CsvDamage::Warning() const {
  if (lines_ == 0) return {};
  const std::string first = std::to_string(named_.front());
  if (lines_ == 1) {
    const std::string held = rows_ > 1 ? " (it holds " + std::to_string(rows_) + " rows)" : std::string();
    return "line " + first + " could not be read and was left out" + held + ": " + firstReason_;
  }
  std::string text = std::to_string(lines_) + " lines could not be read and were left out";
  if (rows_ != lines_) text += ", " + std::to_string(rows_) + " rows in all";
  text += " (lines ";
  for (std::size_t i = 0; i < named_.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(named_[i]);
  }
  if (lines_ > named_.size()) text += " and " + std::to_string(lines_ - named_.size()) + " more";
  return text + "); line " + first + ": " + firstReason_;
}

}  // namespace veltrum::scan::detail
