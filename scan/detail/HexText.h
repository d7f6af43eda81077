// Numbers as the engine's log lines write them: upper-case hexadecimal without leading
// zeros.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/pure/AsciiText.h"

namespace veltrum::scan::detail {

inline std::string HexText(std::uint64_t value) {
  char text[17];
  auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  for (char* p = text; p != end; ++p) *p = platform::AsciiUpper(*p);
  return std::string(text, end);
}

}  // namespace veltrum::scan::detail
