// TExtNodeData, the row data of the file-type table: the extension and the type name as
// 8-bit (UTF-8) strings with a length byte, and the row's totals. Packed, 140 bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "mainwindow/treemap/FileAssociations.h"

namespace veltrum::mainwindow {

#pragma pack(push, 1)
template <std::size_t N>
struct TShortString {
  std::uint8_t Length;
  char Chars[N];
  // Cut at a character boundary, never inside a UTF-8 sequence.
  void Assign(std::string_view text) {
    const std::string cut = CutUtf8(text, N);
    Length = static_cast<std::uint8_t>(cut.size());
    std::memcpy(Chars, cut.data(), cut.size());
  }
  std::string_view View() const { return {Chars, Length}; }
};

struct TExtNodeData {
  TShortString<30> Ext;          // lower case with the dot; empty: no extension
  TShortString<80> Description;  // the type name, filled on the first sort by it
  std::uint64_t Size;
  std::uint64_t Allocated;
  std::int64_t Count;
  float Percent;                 // of the first root's size
};
#pragma pack(pop)
static_assert(sizeof(TExtNodeData) == 140);

}  // namespace veltrum::mainwindow
