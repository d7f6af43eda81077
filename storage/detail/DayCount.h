// Date-times as day counts (days since 1899-12-30, the time of day as the fraction) and
// back, in local time: the store's form of date-time values.
#pragma once

#include <QDateTime>

namespace veltrum::storage::detail {

QDateTime FromDayCount(double value);
double ToDayCount(const QDateTime& when);

}  // namespace veltrum::storage::detail
