// Numbers as the engine's log lines write them: upper-case hexadecimal without leading
// zeros.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

namespace veltrum::scan::detail {

inline std::string HexText(std::uint64_t value) {
  char text[17];
  auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  for (char* p = text; p != end; ++p) *p = char(std::toupper(static_cast<unsigned char>(*p)));
  return std::string(text, end);
}

}  // namespace veltrum::scan::detail
