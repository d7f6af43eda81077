#include "platform/Threads.h"

namespace veltrum::platform {

void ThrowThreadNotStarted(int error) { throw std::system_error(error, std::generic_category()); }

}  // namespace veltrum::platform
