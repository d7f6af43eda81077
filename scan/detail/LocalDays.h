// Local days of UTC record dates for the search filter's date comparisons.
//
// localtime_r costs a lock and a time-zone table search per call, too much to run once
// per record. A UTC day whose start and end have the same offset from UTC keeps that
// offset throughout (time zones change at most twice a year), so such offsets are
// cached per UTC day, per thread. Days with a change are converted exactly.
#pragma once

#include <cstdint>

namespace veltrum::scan::detail {

// Whole local days since 1899-12-30 of a UTC day-count date.
std::int32_t LocalDayOfUtc(double utcDate);

// Today's local day.
std::int32_t LocalToday();

// Re-reads the time zone (TZ) and drops every thread's cached offsets the next time
// that thread converts a date. Filter parsing calls it.
void RefreshLocalTimeZone();

}  // namespace veltrum::scan::detail
