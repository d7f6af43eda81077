// Day counts as Qt dates and date-times: days since 1899-12-30, the time of day as the
// fraction, counted away from zero on either side (-1.25 is 1899-12-29 06:00). The
// fraction is wall-clock time, so a count read back from a date-time gives the same count
// on the days a clock is put forward or back.
#pragma once

#include <QDateTime>

#include <optional>

namespace veltrum::storage {

// The date-time a day count names, read in `timeSpec` (Qt::UTC or Qt::LocalTime); none for
// a count with no calendar form (not finite, before year 1 or after 9999).
std::optional<QDateTime> DayCountToDateTime(double dayCount, Qt::TimeSpec timeSpec);

// The day count of the date-time's own date and wall-clock time.
double DateTimeToDayCount(const QDateTime& moment);

// The whole day count of a date.
qint64 DayCountOfDate(QDate date);

}  // namespace veltrum::storage
