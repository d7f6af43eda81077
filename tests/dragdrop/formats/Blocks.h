// Byte-block helpers and a data object over given blocks, for the format tests.
#pragma once

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/QtDropAdapter.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace veltrum::dragdrop::test {

inline std::vector<std::byte> Block(std::initializer_list<int> bytes) {
  std::vector<std::byte> block;
  for (int b : bytes) block.push_back(static_cast<std::byte>(b));
  return block;
}

inline std::vector<std::byte> Utf16(std::u16string_view text) {
  std::vector<std::byte> block(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) WriteLE16(block, 2 * i, text[i]);
  return block;
}

inline std::vector<std::byte> Ansi(std::string_view text) {
  auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

inline void Append(std::vector<std::byte>& to, const std::vector<std::byte>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

using Formats = std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>;

inline std::shared_ptr<TMimeDataObject> Source(Formats formats) {
  return std::make_shared<TMimeDataObject>(std::move(formats));
}

}  // namespace veltrum::dragdrop::test
