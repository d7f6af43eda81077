// The system's text for an errno value, safe to call from any thread.
#pragma once

#include <string>

#include "platform/pure/MessageText.h"

namespace veltrum::platform {

std::string ErrorText(int errorNumber);
// The same text as a message of its own: the system worded it, so it is looked up whole.
TMessageText ErrorReason(int errorNumber);

}  // namespace veltrum::platform
