#include "platform/ErrorText.h"

#include <cstring>

namespace veltrum::platform {

std::string ErrorText(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not lie in the buffer.
  const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
  return text != nullptr ? text : "";
}

TMessageText ErrorReason(int errorNumber) { return ExceptionText(ErrorText(errorNumber)); }

}  // namespace veltrum::platform
