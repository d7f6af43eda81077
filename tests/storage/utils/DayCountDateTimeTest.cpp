// Day counts as Qt date-times in a zone with daylight saving time: the fraction is the
// wall-clock time, also on the days the clock jumps, and reading a count back gives it
// unchanged.
#include <gtest/gtest.h>

#include <limits>

#include "storage/utils/DayCountDateTime.h"

namespace veltrum::storage {
namespace {

constexpr double kHour = 1.0 / 24;
constexpr double kSpringForward = 45011;  // 2023-03-26, 02:00 becomes 03:00
constexpr double kFallBack = 45228;       // 2023-10-29, 03:00 becomes 02:00

TEST(DayCountDateTime, WallClockTimeInBothDirections) {
  const struct {
    double dayCount;
    QDateTime local;
  } cases[] = {
      {kSpringForward + 3.5 * kHour, QDateTime(QDate(2023, 3, 26), QTime(3, 30), Qt::LocalTime)},
      {kSpringForward + 12 * kHour, QDateTime(QDate(2023, 3, 26), QTime(12, 0), Qt::LocalTime)},
      {kFallBack + 12 * kHour, QDateTime(QDate(2023, 10, 29), QTime(12, 0), Qt::LocalTime)},
      {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime)},
      {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::LocalTime)},  // the fraction counts away from zero
      {-693593.5, QDateTime(QDate(1, 1, 1), QTime(12, 0), Qt::LocalTime)},
      {2958465.5, QDateTime(QDate(9999, 12, 31), QTime(12, 0), Qt::LocalTime)},
  };
  for (const auto& c : cases) {
    const std::optional<QDateTime> moment = DayCountToDateTime(c.dayCount, Qt::LocalTime);
    ASSERT_TRUE(moment.has_value()) << c.dayCount;
    EXPECT_EQ(moment->date(), c.local.date()) << c.dayCount;
    EXPECT_EQ(moment->time(), c.local.time()) << c.dayCount;
    EXPECT_DOUBLE_EQ(DateTimeToDayCount(c.local), c.dayCount) << c.dayCount;
  }
}

TEST(DayCountDateTime, NeverRoundsIntoTheNextDay) {
  const std::optional<QDateTime> moment = DayCountToDateTime(2.0 + 86399.9999 / 86400.0, Qt::UTC);
  ASSERT_TRUE(moment.has_value());
  EXPECT_EQ(moment->date(), QDate(1900, 1, 1));
  EXPECT_EQ(moment->time(), QTime(23, 59, 59, 999));
}

TEST(DayCountDateTime, CountsWithNoCalendarFormGiveNone) {
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                           -1e300, 2958466.0, -693594.0}) {
    EXPECT_FALSE(DayCountToDateTime(bad, Qt::LocalTime).has_value()) << bad;
  }
}

TEST(DayCountDateTime, WholeDaysOfDates) {
  EXPECT_EQ(DayCountOfDate(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(DayCountOfDate(QDate(1899, 12, 31)), 1);
  EXPECT_EQ(DayCountOfDate(QDate(1, 1, 1)), -693593);
  EXPECT_EQ(DayCountOfDate(QDate(9999, 12, 31)), 2958465);
}

}  // namespace
}  // namespace veltrum::storage
