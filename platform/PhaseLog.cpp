#include "platform/PhaseLog.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace veltrum::platform {

ProcessUsage ProcessUsageNow() noexcept {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return {};
  const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
  return {static_cast<unsigned long long>(usage.ru_minflt), static_cast<unsigned long long>(usage.ru_majflt),
          seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

TPhaseLog::TPhaseLog() {
  const char* path = std::getenv("VELTRUM_PHASES");
  if (path == nullptr || *path == '\0') return;
  file_.Reset(::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
}

void TPhaseLog::Mark(std::string_view phase) noexcept {
  if (!file_) return;
  const double at =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const ProcessUsage now = ProcessUsageNow();
  char counts[160];
  const int length = std::snprintf(counts, sizeof counts, " at %.6f minflt %llu majflt %llu user %.3f sys %.3f\n", at,
                                   now.MinorFaults - last_.MinorFaults, now.MajorFaults - last_.MajorFaults,
                                   now.UserSeconds - last_.UserSeconds, now.SystemSeconds - last_.SystemSeconds);
  last_ = now;
  if (length <= 0) return;
  try {
    std::string line = "phase ";
    line.append(phase);
    line.append(counts, std::min<std::size_t>(std::size_t(length), sizeof counts - 1));
    // One write per line, so lines of processes sharing the file stay whole.
    (void)!::write(file_.Get(), line.data(), line.size());
  } catch (...) {
    // Out of memory while measuring: the mark is lost, the run is not.
  }
}

}  // namespace veltrum::platform
