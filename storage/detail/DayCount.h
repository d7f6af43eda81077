// Date-times as day counts (days since 1899-12-30, the time of day as the fraction) and
// back, in local time: the store's form of date-time values.
#pragma once

#include <QDateTime>

#include "storage/utils/DayCountDateTime.h"

namespace veltrum::storage::detail {

// An invalid date-time for a count with no calendar form.
inline QDateTime FromDayCount(double value) { return DayCountToDateTime(value, Qt::LocalTime).value_or(QDateTime()); }
inline double ToDayCount(const QDateTime& when) { return DateTimeToDayCount(when); }

}  // namespace veltrum::storage::detail
