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

}  // namespace veltrum::platform
