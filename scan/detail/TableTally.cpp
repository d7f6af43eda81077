#include "scan/detail/TableTally.h"

namespace veltrum::scan::detail {

std::string DamagedRecordsWarning(std::uint64_t damaged) {
  return damaged == 1 ? std::string("1 record of the table is damaged; what it holds was left out")
                      : std::to_string(damaged) + " records of the table are damaged; what they hold was left out";
}

std::vector<std::string> TallyWarnings(const TTableTally& tally, bool damagedTold) {
  std::vector<std::string> warnings;
  if (const std::uint64_t left = tally.leftOut.size(); left > 0) {
    warnings.push_back(std::to_string(left) + (damagedTold ? " more" : "") + (left == 1 ? " record" : " records") +
                       " that the table marks in use " + (left == 1 ? "was" : "were") + " left out");
  }
  if (const std::uint64_t zeros = tally.zerosInUsedRange; zeros > 0) {
    warnings.push_back((zeros == 1 ? std::string("1 record") : std::to_string(zeros) + " records") +
                       " among the table's records in use " + (zeros == 1 ? "holds" : "hold") +
                       " only zeros; without the table's bitmap, whether " + (zeros == 1 ? "it was" : "they were") +
                       " in use is not known");
  }
  return warnings;
}

}  // namespace veltrum::scan::detail
