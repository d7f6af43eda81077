#include "platform/removal/InterruptedWork.h"

#include "platform/ErrorText.h"
#include "platform/WorkRecords.h"
#include "platform/pure/MessageText.h"
#include "platform/removal/detail/SetAsideRecord.h"
#include "platform/removal/detail/TrashRecord.h"

namespace veltrum::platform {

namespace {

// A record of whose maker it cannot be told whether it still works: what it tells of
// stays as it is, and the user learns why.
bool ToldUnknown(const ReadRecord& record, std::vector<DeletionFailure>& told) {
  if (record.lockError == 0) return false;
  told.push_back({WorkRecordPath(record.name),
                  Said("whether the run that left this record still works could not be told (%1); what it tells "
                       "of was left as it was")
                      .Text(ErrorText(record.lockError))});
  return true;
}

}  // namespace

std::vector<DeletionFailure> FinishInterruptedWork() {
  std::vector<DeletionFailure> told;
  // A delete's record whose work is done stays while another delete works, which may
  // read in it which entries that one took (asked before any record is held here).
  const bool deletesAtWork = OthersAtWork(detail::kDeleteRecordKind, {});
  ForEachRecord(detail::kDeleteRecordKind, [&told, deletesAtWork](ReadRecord& record) {
    if (ToldUnknown(record, told) || record.running) return;
    if (detail::FinishLeftAsides(record, told) && !deletesAtWork) record.Finish();
  });
  ForEachRecord(detail::kTrashRecordKind, [&told](ReadRecord& record) {
    if (!ToldUnknown(record, told) && !record.running && detail::FinishLeftTrashMove(record.lines)) record.Finish();
  });
  return told;
}

}  // namespace veltrum::platform
