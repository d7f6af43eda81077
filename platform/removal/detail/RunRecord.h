// The record a run that deletes, or judges by what this user's deletes took (a move to
// the Trash), holds from before its first look to its end. While it is held, the run
// is at work for every other delete of this user: one that ends meanwhile leaves its
// own record, which tells this run which entries that delete took, however late this
// run comes to read it. Begun only at a run's first removal, a run that first walked
// and judged for a while would find the record of a delete that ended meanwhile gone,
// and tell what that delete took as not removed.
//
// At its end the record is left, no longer held, for deletes still at work to read,
// and the last run to end removes the records of those done (each lets go of its own
// before it looks, so one of two that end at once finds the other ended).
#pragma once

#include "platform/WorkRecords.h"

namespace veltrum::platform::detail {

class LeftoverAsides;

class RunRecord {
 public:
  // Begins it, and tells `others` its name, never to be read as another's.
  explicit RunRecord(LeftoverAsides& others);
  ~RunRecord();
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;

  WorkRecord& Get() { return record_; }
  // Why there is none (the errno of its beginning), 0 when there is.
  int Error() const { return error_; }
  // What the run set aside could not all go: its record stays for the next run.
  void KeepForNextRun() { kept_ = true; }

 private:
  WorkRecord record_;
  int error_ = 0;
  bool kept_ = false;
};

}  // namespace veltrum::platform::detail
