#include "platform/InterruptedWork.h"

#include "platform/WorkRecords.h"
#include "platform/detail/SetAsideRecord.h"
#include "platform/detail/TrashRecord.h"

namespace veltrum::platform {

std::vector<DeletionFailure> FinishInterruptedWork() {
  std::vector<DeletionFailure> told;
  ForEachRecord(detail::kDeleteRecordKind, [&told](ReadRecord& record) {
    if (!record.running && detail::FinishLeftAsides(record, told)) record.Finish();
  });
  ForEachRecord(detail::kTrashRecordKind, [](ReadRecord& record) {
    if (!record.running && detail::FinishLeftTrashMove(record.lines)) record.Finish();
  });
  return told;
}

}  // namespace veltrum::platform
