// The clock and the local time zone. The C library's local-time calls live here only,
// so the layers above never include <ctime> or <time.h>.
#pragma once

#include <cstdint>
#include <ctime>

namespace veltrum::platform {

// Seconds since 1970-01-01 UTC, now.
std::int64_t UnixTimeNow();

// Local time minus UTC, in seconds, at a Unix time (0 when the C library cannot tell).
std::int64_t UtcOffsetAt(std::int64_t unixSeconds);

// The local date and time now, broken down (std::tm: years since 1900, months from 0).
std::tm LocalTimeNow();

// Re-reads the time zone (TZ) for the conversions that follow.
void RereadTimeZone();

}  // namespace veltrum::platform
