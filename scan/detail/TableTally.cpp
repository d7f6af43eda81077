#include "scan/detail/TableTally.h"

namespace veltrum::scan::detail {

using platform::Counted;

std::vector<platform::TMessageText> DamagedRecordsWarnings(const TTableTally& tally) {
  std::vector<platform::TMessageText> warnings;
  if (const std::uint64_t leftOut = tally.damaged - tally.damagedShown; leftOut > 0)
    warnings.push_back(Counted("%1 record of the table is damaged; what it holds was left out",
                               "%1 records of the table are damaged; what they hold was left out", leftOut));
  if (const std::uint64_t shown = tally.damagedShown; shown > 0)
    warnings.push_back(Counted("%1 record of the table is damaged; it is shown as far as it could be read",
                               "%1 records of the table are damaged; they are shown as far as they could be read",
                               shown));
  return warnings;
}

std::vector<platform::TMessageText> TallyWarnings(const TTableTally& tally) {
  std::vector<platform::TMessageText> warnings = DamagedRecordsWarnings(tally);
  if (const std::uint64_t left = tally.leftOut.size(); left > 0) {
    warnings.push_back(tally.damaged > 0 ? Counted("%1 more record that the table marks in use was left out",
                                                   "%1 more records that the table marks in use were left out", left)
                                         : Counted("%1 record that the table marks in use was left out",
                                                   "%1 records that the table marks in use were left out", left));
  }
  if (const std::uint64_t zeros = tally.zerosInUsedRange; zeros > 0) {
    warnings.push_back(Counted("%1 record among the table's records in use holds only zeros; without the table's "
                               "bitmap, whether it was in use is not known",
                               "%1 records among the table's records in use hold only zeros; without the table's "
                               "bitmap, whether they were in use is not known",
                               zeros));
  }
  return warnings;
}

}  // namespace veltrum::scan::detail
