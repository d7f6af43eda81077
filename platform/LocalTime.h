// The clock and the local time zone. The C library's local-time calls live here only,
// so the layers above never include <ctime> or <time.h>, and this header lends neither.
#pragma once

#include <cstdint>

namespace veltrum::platform {

// Seconds since 1970-01-01 UTC, now.
std::int64_t UnixTimeNow();

// Local time minus UTC, in seconds, at a Unix time (0 when the C library cannot tell).
std::int64_t UtcOffsetAt(std::int64_t unixSeconds);

// A local date and time as people write it: the full year, months and days from 1.
struct LocalDateTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
};

// The local date and time now.
LocalDateTime LocalDateTimeNow();

// Re-reads the time zone (TZ) for the conversions that follow.
void RereadTimeZone();

}  // namespace veltrum::platform
