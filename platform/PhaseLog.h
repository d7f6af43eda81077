// Where a run's time goes, phase by phase: for measuring on a busy or virtual machine,
// where a wall time alone cannot tell start-up, faults at first touch, the release of
// memory and the exit apart. With VELTRUM_PHASES naming a file (/dev/stderr for the
// terminal), every mark appends one line
//   phase NAME at EPOCH-SECONDS minflt N majflt N user S sys S
// (NAME one word, as the callers give it)
// whose counts and CPU seconds are the whole process's since the previous mark (since
// the start for the first). The file is reached as every write is (WriteTarget.h), a run
// of root's being measured too; one that cannot be is told once on standard error. Without
// the variable a mark tests one descriptor and does nothing else.
#pragma once

#include <string_view>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// The whole process's page faults and CPU seconds so far (all its threads).
struct ProcessUsage {
  unsigned long long MinorFaults = 0;  // served from memory, including first touches
  unsigned long long MajorFaults = 0;  // that had to read from a file or swap
  double UserSeconds = 0;
  double SystemSeconds = 0;
};
ProcessUsage ProcessUsageNow() noexcept;

class TPhaseLog {
 public:
  TPhaseLog();  // opens the file VELTRUM_PHASES names, if any
  bool Active() const { return file_.Valid(); }
  void Mark(std::string_view phase) noexcept;

 private:
  UniqueFd file_;
  ProcessUsage last_{};
};

}  // namespace veltrum::platform
