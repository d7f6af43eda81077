#include "platform/pure/ShownInput.h"

#include <cstdint>
#include <vector>

namespace veltrum::platform {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The length of the valid UTF-8 sequence at text[at] and its code point; 0 when the
// byte there begins none (stray continuation, overlong form, surrogate, beyond U+10FFFF).
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsShownEscaped(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscape(std::string& out, char32_t code, bool unicode) {
  if (!unicode) {
    out += "\\x";
    out.push_back(kHex[(code >> 4) & 0xF]);
    out.push_back(kHex[code & 0xF]);
    return;
  }
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
}

// Calls shown(characterIndex, begin, length) for each character of the text as it is
// written: a valid character that needs no escape is the text's own bytes; anything else
// is appended escaped by `escape` instead.
template <typename Shown, typename Escape>
std::size_t ForEachShown(std::string_view text, Shown&& shown, Escape&& escape) {
  std::size_t index = 0;
  for (std::size_t at = 0; at < text.size(); ++index) {
    char32_t code = 0;
    const std::size_t length = DecodeAt(text, at, code);
    if (length == 0) {
      escape(index, static_cast<unsigned char>(text[at]), false);
      at += 1;
    } else if (IsShownEscaped(code)) {
      escape(index, code, code >= 0x80);
      at += length;
    } else {
      shown(index, at, length);
      at += length;
    }
  }
  return index;
}

}  // namespace

std::string ShownInput(std::string_view text, std::size_t maxLength) {
  const auto none = [](std::size_t, std::size_t, std::size_t) {};
  const auto noEscape = [](std::size_t, char32_t, bool) {};
  const std::size_t count = ForEachShown(text, none, noEscape);
  // A long text keeps its start and its end, so both a field's beginning and a path's
  // last names stay readable; the middle is left out.
  const bool shorten = count > maxLength && maxLength >= 3;
  const std::size_t tail = shorten ? (maxLength - 1) / 3 : 0;
  const std::size_t head = shorten ? maxLength - 1 - tail : count;
  std::string out;
  const auto kept = [&](std::size_t index) {
    if (shorten && index == head) out += kEllipsis;
    return index < head || index >= count - tail;
  };
  ForEachShown(
      text,
      [&](std::size_t index, std::size_t at, std::size_t length) {
        if (kept(index)) out.append(text.substr(at, length));
      },
      [&](std::size_t index, char32_t code, bool unicode) {
        if (kept(index)) AppendEscape(out, code, unicode);
      });
  return out;
}

std::string QuotedInput(std::string_view text, std::size_t maxLength) {
  std::string quoted = ShownInput(text, maxLength);
  quoted.insert(quoted.begin(), '"');
  quoted.push_back('"');
  return quoted;
}

}  // namespace veltrum::platform
