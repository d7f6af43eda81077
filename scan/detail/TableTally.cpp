#include "scan/detail/TableTally.h"

namespace veltrum::scan::detail {

std::vector<std::string> DamagedRecordsWarnings(const TTableTally& tally) {
  std::vector<std::string> warnings;
  if (const std::uint64_t leftOut = tally.damaged - tally.damagedShown; leftOut > 0)
    warnings.push_back(leftOut == 1 ? std::string("1 record of the table is damaged; what it holds was left out")
                                    : std::to_string(leftOut) +
                                          " records of the table are damaged; what they hold was left out");
  if (const std::uint64_t shown = tally.damagedShown; shown > 0)
    warnings.push_back(shown == 1 ? std::string("1 record of the table is damaged; it is shown as far as it could be read")
                                  : std::to_string(shown) +
                                        " records of the table are damaged; they are shown as far as they could be read");
  return warnings;
}

std::vector<std::string> TallyWarnings(const TTableTally& tally) {
  std::vector<std::string> warnings = DamagedRecordsWarnings(tally);
  if (const std::uint64_t left = tally.leftOut.size(); left > 0) {
    warnings.push_back(std::to_string(left) + (tally.damaged > 0 ? " more" : "") + (left == 1 ? " record" : " records") +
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
