// Progress of a scan over all its targets, and when the display follows it.
// Window-free, so the rules can be tested with plain numbers and an injected clock.
#pragma once

#include <cstdint>
#include <span>

namespace veltrum::mainwindow {

// The last report of one scan thread.
struct TThreadProgress {
  std::int32_t Percent = 0;
  std::int64_t Files = 0;
  std::int64_t Folders = 0;
  std::int32_t TableRecords = 0;  // records of the engine's table pass; 0 when it reads none
};

struct TCombinedProgress {
  int Percent = 0;
  std::int64_t Files = 0;
  std::int64_t Folders = 0;
  friend bool operator==(const TCombinedProgress&, const TCombinedProgress&) = default;
};

// When every engine reads a table: each percentage weighted by its share of all
// records, each term rounded half to even, capped at 100. Otherwise the truncated
// mean of the percentages.
TCombinedProgress AggregateProgress(std::span<const TThreadProgress> threads);

// Whether a report is shown: a rising percentage and 100 at once, anything else at
// most once a second.
class TProgressThrottle {
 public:
  // nowMs: a monotonic clock in milliseconds.
  bool ShouldShow(int percent, int barPosition, std::int64_t nowMs) const {
    if (percent == 100 || barPosition < percent) return true;
    return !shownOnce_ || nowMs - lastShownMs_ > 1000;
  }
  void Shown(std::int64_t nowMs) {
    lastShownMs_ = nowMs;
    shownOnce_ = true;
  }

 private:
  std::int64_t lastShownMs_ = 0;
  bool shownOnce_ = false;
};

}  // namespace veltrum::mainwindow
