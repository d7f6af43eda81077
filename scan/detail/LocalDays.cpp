#include "scan/detail/LocalDays.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/LocalTime.h"
#include "platform/pure/DayCount.h"

namespace veltrum::scan::detail {
namespace {

constexpr auto kUnixEpochDay = static_cast<double>(platform::kUnixEpochDay);
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMillisecondsPerDay = kSecondsPerDay * 1000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? quotient - 1 : quotient;
}

std::atomic<std::uint32_t> zoneGeneration{1};

struct OffsetCache {
  struct Slot {
    std::int64_t utcDay = std::numeric_limits<std::int64_t>::min();
    std::int64_t offset = 0;
  };
  std::uint32_t generation = 0;
  std::array<Slot, 4096> slots{};
};

thread_local constinit OffsetCache cache;
static_assert(std::is_trivially_destructible_v<OffsetCache>, "nothing registered for a thread's end");

std::int64_t CachedOffset(std::int64_t utcMilliseconds) {
  const std::uint32_t generation = zoneGeneration.load(std::memory_order_acquire);
  if (cache.generation != generation) {
    cache.slots.fill({});
    cache.generation = generation;
  }
  const std::int64_t utcDay = FloorDiv(utcMilliseconds, kMillisecondsPerDay);
  OffsetCache::Slot& slot = cache.slots[static_cast<std::size_t>(utcDay) % cache.slots.size()];
  if (slot.utcDay == utcDay) return slot.offset;
  const std::int64_t start = utcDay * kSecondsPerDay;
  const std::int64_t atStart = platform::UtcOffsetAt(start);
  if (atStart == platform::UtcOffsetAt(start + kSecondsPerDay - 1)) {
    slot.utcDay = utcDay;
    slot.offset = atStart;
    return atStart;
  }
  return platform::UtcOffsetAt(FloorDiv(utcMilliseconds, 1000));
}

}  // namespace

std::int32_t LocalDayOfUtc(double utcDate) {
  constexpr auto kFirstDay = static_cast<std::int32_t>(platform::kFirstCalendarDay);
  constexpr auto kLastDay = static_cast<std::int32_t>(platform::kLastCalendarDay);
  if (!platform::HasCalendarForm(utcDate)) {
    if (std::isnan(utcDate)) return 0;
    return utcDate < 0 ? kFirstDay : kLastDay;
  }
  // Whole milliseconds, so that a time stored as a day fraction (0.99999999 of a second
  // before midnight after rounding) lands on the day it was written for.
  const auto utcMilliseconds =
      static_cast<std::int64_t>(std::llround((utcDate - kUnixEpochDay) * static_cast<double>(kMillisecondsPerDay)));
  const std::int64_t local = utcMilliseconds + CachedOffset(utcMilliseconds) * 1000;
  return static_cast<std::int32_t>(FloorDiv(local, kMillisecondsPerDay) + static_cast<std::int64_t>(kUnixEpochDay));
}

std::int32_t LocalToday() {
  const std::int64_t now = platform::UnixTimeNow();
  return static_cast<std::int32_t>(FloorDiv(now + platform::UtcOffsetAt(now), kSecondsPerDay) +
                                   static_cast<std::int64_t>(kUnixEpochDay));
}

void RefreshLocalTimeZone() {
  platform::RereadTimeZone();
  zoneGeneration.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace veltrum::scan::detail
