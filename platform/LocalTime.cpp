#include "platform/LocalTime.h"

#include "platform/detail/LocalTm.h"

namespace veltrum::platform {

std::int64_t UnixTimeNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t UtcOffsetAt(std::int64_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

LocalDateTime LocalDateTimeNow() {
  const std::tm local = LocalTimeNow();
  return {.Year = local.tm_year + 1900,
          .Month = local.tm_mon + 1,
          .Day = local.tm_mday,
          .Hour = local.tm_hour,
          .Minute = local.tm_min,
          .Second = local.tm_sec};
}

void RereadTimeZone() { tzset(); }

}  // namespace veltrum::platform
