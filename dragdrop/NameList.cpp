// The zero-separated name lists of the file-drop block and the name maps.
#include "dragdrop/FileFormats.h"

#include <cstring>

namespace veltrum::dragdrop {

namespace {

// Calls add(name) for each terminated name inside data; a last name without its
// terminator is dropped. Returns the number of names.
template <class Add>
std::size_t WalkNameList(std::span<const std::byte> data, bool wide, Add&& add) {
  std::size_t count = 0;
  std::size_t pos = 0;
  const std::size_t unit = wide ? 2 : 1;
  while (pos + unit <= data.size()) {
    std::size_t end = pos;
    bool terminated = false;
    while (end + unit <= data.size()) {
      bool zero = wide ? ReadLE16(data, end) == 0 : data[end] == std::byte{0};
      if (zero) {
        terminated = true;
        break;
      }
      end += unit;
    }
    if (!terminated || end == pos) break;  // unterminated last name, or the list's end
    if (wide) {
      std::u16string name((end - pos) / 2, u'\0');
      for (std::size_t i = 0; i < name.size(); ++i) name[i] = static_cast<char16_t>(ReadLE16(data, pos + 2 * i));
      add(std::move(name));
    } else {
      add(AnsiToUnicode(std::string_view(reinterpret_cast<const char*>(data.data() + pos), end - pos)));
    }
    ++count;
    pos = end + unit;
  }
  return count;
}

}  // namespace

bool ParseNameList(std::span<const std::byte> data, bool wide, TUnicodeStrings& target) {
  return WalkNameList(data, wide, [&](std::u16string name) { target.Add(name); }) > 0;
}

bool ParseNameListToStrings(std::span<const std::byte> data, bool wide, QStringList& target) {
  TUnicodeStringsAdapter adapter(target);
  return ParseNameList(data, wide, adapter);
}

bool ParseDropFilesBlock(std::span<const std::byte> block, TUnicodeStrings& target) {
  target.Clear();
  if (block.size() < DropFilesHeaderSize) return false;
  std::uint32_t listOffset = ReadLE32(block, 0);
  bool wide = ReadLE32(block, 16) != 0;
  if (listOffset >= block.size()) return false;
  ParseNameList(block.subspan(listOffset), wide, target);
  return target.Count() > 0;
}

std::size_t NameListSize(const TUnicodeStrings& names, bool wide) {
  std::size_t units = 1;
  for (std::int32_t i = 0; i < names.Count(); ++i)
    units += (wide ? names.Get(i).size() : UnicodeToAnsi(names.Get(i)).size()) + 1;
  return wide ? 2 * units : units;
}

bool BuildNameList(std::span<std::byte> buffer, bool wide, const TUnicodeStrings& source) {
  // Names are written whole while they and the list's end marker fit; the buffer is
  // zero-filled, so the terminators are already there.
  const std::size_t unit = wide ? 2 : 1;
  std::size_t pos = 0;
  std::size_t written = 0;
  for (std::int32_t i = 0; i < source.Count(); ++i) {
    std::u16string name = source.Get(i);
    std::string ansi = wide ? std::string() : UnicodeToAnsi(name);
    std::size_t bytes = wide ? 2 * name.size() : ansi.size();
    if (pos + bytes + 2 * unit > buffer.size()) break;
    if (wide) {
      for (std::size_t k = 0; k < name.size(); ++k) WriteLE16(buffer, pos + 2 * k, name[k]);
    } else if (!ansi.empty()) {
      std::memcpy(buffer.data() + pos, ansi.data(), ansi.size());
    }
    pos += bytes + unit;
    ++written;
  }
  return written > 0;
}

bool BuildNameListFromStrings(std::span<std::byte> buffer, bool wide, const QStringList& source) {
  QStringList copy = source;
  TUnicodeStringsAdapter adapter(copy);
  return BuildNameList(buffer, wide, adapter);
}

}  // namespace veltrum::dragdrop
