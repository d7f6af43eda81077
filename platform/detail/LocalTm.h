// The local time now as the C library breaks it down, for platform/'s own strftime
// formats; the layers above get platform::LocalDateTimeNow (LocalTime.h) instead.
#pragma once

#include <ctime>

namespace veltrum::platform {

// The local date and time now (std::tm: years since 1900, months from 0).
std::tm LocalTimeNow();

}  // namespace veltrum::platform
