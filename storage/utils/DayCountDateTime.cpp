#include "storage/utils/DayCountDateTime.h"

#include <cmath>

#include "platform/pure/DayCount.h"

namespace veltrum::storage {
namespace {

constexpr qint64 kMsPerDay = 86'400'000;

QDate DayZero() { return QDate(1899, 12, 30); }

}  // namespace

std::optional<QDateTime> DayCountToDateTime(double dayCount, Qt::TimeSpec timeSpec) {
  if (!platform::HasCalendarForm(dayCount)) return std::nullopt;
  const double whole = std::trunc(dayCount);
  // Rounded to the millisecond but never up to the next midnight.
  qint64 ms = std::llround(std::fabs(dayCount - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  const QDate date = DayZero().addDays(static_cast<qint64>(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), timeSpec);
}

double DateTimeToDayCount(const QDateTime& moment) {
  const auto days = static_cast<double>(DayCountOfDate(moment.date()));
  const double time = moment.time().msecsSinceStartOfDay() / static_cast<double>(kMsPerDay);
  return days >= 0 ? days + time : days - time;
}

qint64 DayCountOfDate(QDate date) { return DayZero().daysTo(date); }

}  // namespace veltrum::storage
