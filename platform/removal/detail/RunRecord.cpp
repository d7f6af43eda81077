#include "platform/removal/detail/RunRecord.h"

#include <cerrno>

#include "platform/DebugLog.h"
#include "platform/ErrorText.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/SetAsideRecord.h"

namespace veltrum::platform::detail {

RunRecord::RunRecord(LeftoverAsides& others) : record_(WorkRecord::Begin(kDeleteRecordKind)) {
  if (record_.Valid()) {
    others.OwnRecord(record_.Name());
  } else {
    error_ = errno;
    DebugLog("A delete keeps no record of its own: " + ErrorText(error_));
  }
}

RunRecord::~RunRecord() {
  if (kept_ || !record_.Valid()) return;
  record_.Leave();
  if (!OthersAtWork(kDeleteRecordKind, {})) RemoveDoneRecords();
}

}  // namespace veltrum::platform::detail
