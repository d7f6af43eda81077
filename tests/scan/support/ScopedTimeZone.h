// Sets TZ for the scope of a test and puts the previous zone back after it, re-reading
// the zone each time so that every conversion (and the scan's cache of offsets) follows.
#pragma once

#include <cstdlib>
#include <string>

#include "scan/detail/LocalDays.h"

namespace veltrum::scan::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    Set(zone);
  }
  ~ScopedTimeZone() { hadOld_ ? Set(old_.c_str()) : Set(nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  static void Set(const char* zone) {
    zone != nullptr ? setenv("TZ", zone, 1) : unsetenv("TZ");
    detail::RefreshLocalTimeZone();
  }
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace veltrum::scan::testing
