// Record dates are day counts: days since 1899-12-30 (UTC), the time of day as the
// fraction. These are the constants and the calendar arithmetic every conversion to
// and from that count shares.
#pragma once

#include <cstdint>

namespace veltrum::platform {

// 1970-01-01, the Unix epoch, as a day count.
inline constexpr std::int64_t kUnixEpochDay = 25569;

// Days from 1970-01-01 to the proleptic Gregorian date (negative before it); month
// 1..12, day 1..31, any year. The era arithmetic keeps it exact for years before 0.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

static_assert(DaysFromCivil(1899, 12, 30) == -kUnixEpochDay);

// 0001-01-01 and 9999-12-31, the first and last day a date has a calendar form for.
inline constexpr std::int64_t kFirstCalendarDay = DaysFromCivil(1, 1, 1) + kUnixEpochDay;
inline constexpr std::int64_t kLastCalendarDay = DaysFromCivil(9999, 12, 31) + kUnixEpochDay;

// Whether a day count names a moment from 0001-01-01 00:00 to 9999-12-31 23:59:59.999.
// The time of day counts away from zero, so -693593.5 is 0001-01-01 12:00: the whole
// part decides the day. False for NaN and the infinities.
constexpr bool HasCalendarForm(double dayCount) {
  return dayCount > static_cast<double>(kFirstCalendarDay - 1) && dayCount < static_cast<double>(kLastCalendarDay + 1);
}

}  // namespace veltrum::platform
