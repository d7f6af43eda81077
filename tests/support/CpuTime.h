// The processor time the test's process has used, all its threads together: a measure
// of work that waiting and other processes on the machine do not add to.
#pragma once

#include <ctime>

namespace veltrum::testing {

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace veltrum::testing
