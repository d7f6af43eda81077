#include "platform/detail/LocalTm.h"

namespace veltrum::platform {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace veltrum::platform
