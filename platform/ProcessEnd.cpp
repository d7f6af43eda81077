#include "platform/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace veltrum::platform {

void EndProcessNow(int code) noexcept {
  try {
    std::cout.flush();
    std::cerr.flush();
  } catch (...) {
    // A stream that throws on failure: what could be written is written.
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace veltrum::platform
