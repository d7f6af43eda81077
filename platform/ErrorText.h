// The system's text for an errno value, safe to call from any thread.
#pragma once

#include <string>

namespace veltrum::platform {

std::string ErrorText(int errorNumber);

}  // namespace veltrum::platform
