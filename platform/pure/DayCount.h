// Record dates are day counts: days since 1899-12-30 (UTC), the time of day as the
// fraction. These are the constants and the calendar arithmetic every conversion to
// and from that count shares.
#pragma once

#include <cmath>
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

// A day of the proleptic Gregorian calendar: month 1..12, day 1..31.
struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
  constexpr bool operator==(const CivilDate&) const = default;
};

// The date `days` days from 1970-01-01 (negative before it), any year: the inverse of
// DaysFromCivil, with the same era arithmetic.
constexpr CivilDate CivilFromDays(std::int64_t days) {
  days += 719468;  // to days since 0000-03-01, the start of an era's first year
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month,
          dayOfYear - (153 * shiftedMonth + 2) / 5 + 1};
}

static_assert(CivilFromDays(-kUnixEpochDay) == CivilDate{1899, 12, 30});

// Whether the parts name a day from 0001-01-01 to 9999-12-31, the days a day count has a
// calendar form for: the month has that day, 29 February in leap years only.
constexpr bool IsCalendarDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
}

// 0001-01-01 and 9999-12-31, the first and last day a date has a calendar form for.
inline constexpr std::int64_t kFirstCalendarDay = DaysFromCivil(1, 1, 1) + kUnixEpochDay;
inline constexpr std::int64_t kLastCalendarDay = DaysFromCivil(9999, 12, 31) + kUnixEpochDay;

// Whether a day count names a moment from 0001-01-01 00:00 to 9999-12-31 23:59:59.999.
// The time of day counts away from zero, so -693593.5 is 0001-01-01 12:00: the whole
// part decides the day. False for NaN and the infinities.
constexpr bool HasCalendarForm(double dayCount) {
  return dayCount > static_cast<double>(kFirstCalendarDay - 1) && dayCount < static_cast<double>(kLastCalendarDay + 1);
}

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// A day count (with a calendar form) as whole milliseconds from 1899-12-30 00:00 on a
// straight line, so that moments before it can be moved by an offset: -1.25
// (1899-12-29 06:00) is -0.75 days. Rounded to the millisecond, as dates are shown.
inline std::int64_t MillisecondsOfDayCount(double dayCount) {
  const double whole = std::trunc(dayCount);
  return static_cast<std::int64_t>(whole) * kMillisecondsPerDay +
         std::llround(std::fabs(dayCount - whole) * static_cast<double>(kMillisecondsPerDay));
}

// The inverse: milliseconds from 1899-12-30 00:00 as a day count, whose time of day
// counts away from zero before that day. 0 gives exactly 0.
inline double DayCountOfMilliseconds(std::int64_t milliseconds) {
  if (milliseconds >= 0) return static_cast<double>(milliseconds) / static_cast<double>(kMillisecondsPerDay);
  const std::int64_t day = (milliseconds + 1) / kMillisecondsPerDay - 1;  // rounded down
  const std::int64_t time = milliseconds - day * kMillisecondsPerDay;
  return static_cast<double>(day) - static_cast<double>(time) / static_cast<double>(kMillisecondsPerDay);
}

}  // namespace veltrum::platform
