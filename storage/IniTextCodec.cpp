// Decoding and encoding of settings-file bytes; every read is bounds-checked, since the
// file may hold anything.
#include "storage/detail/IniTextCodec.h"

namespace veltrum::storage::detail {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the same code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::u16string DecodeCp1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const uint8_t b = uint8_t(c);
    out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint8_t a = uint8_t(bytes[i]);
    const uint8_t b = uint8_t(bytes[i + 1]);
    out.push_back(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
  }
  return out;  // a dangling odd byte carries no character
}

void AppendCodePoint(char32_t cp, std::u16string& out) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

}  // namespace

bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  const auto at = [&](size_t k) { return uint8_t(bytes[k]); };
  const auto isTail = [&](size_t k) { return k < n && (at(k) & 0xC0) == 0x80; };
  while (i < n) {
    const uint8_t b = at(i);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else if (b >= 0xC2 && b <= 0xDF && isTail(i + 1)) {
      out.push_back(char16_t(((b & 0x1F) << 6) | (at(i + 1) & 0x3F)));
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF && isTail(i + 1) && isTail(i + 2)) {
      const char32_t cp = ((b & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F);
      if (cp < 0x800) return false;  // overlong
      out.push_back(char16_t(cp));  // surrogates allowed: they stand for lone units
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4 && isTail(i + 1) && isTail(i + 2) && isTail(i + 3)) {
      const char32_t cp = ((b & 0x07) << 18) | ((at(i + 1) & 0x3F) << 12) |
                          ((at(i + 2) & 0x3F) << 6) | (at(i + 3) & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) return false;
      AppendCodePoint(cp, out);
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

void EncodeUtf8(std::u16string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
}

DecodedText DecodeIniBytes(std::string_view bytes) {
  DecodedText result;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    result.encoding = TIniEncoding::ieUtf8Bom;
    if (!DecodeUtf8(bytes.substr(3), result.text)) result.text = DecodeCp1252(bytes.substr(3));
  } else if (bytes.starts_with("\xFF\xFE")) {
    result.encoding = TIniEncoding::ieUtf16LE;
    result.text = DecodeUtf16(bytes.substr(2), false);
  } else if (bytes.starts_with("\xFE\xFF")) {
    result.encoding = TIniEncoding::ieUtf16BE;
    result.text = DecodeUtf16(bytes.substr(2), true);
  } else if (!DecodeUtf8(bytes, result.text)) {
    result.text = DecodeCp1252(bytes);
  }
  return result;
}

std::string EncodeIniText(std::u16string_view text, TIniEncoding encoding) {
  std::string out;
  switch (encoding) {
    case TIniEncoding::ieUtf8:
      EncodeUtf8(text, out);
      break;
    case TIniEncoding::ieUtf8Bom:
      out = "\xEF\xBB\xBF";
      EncodeUtf8(text, out);
      break;
    case TIniEncoding::ieUtf16LE:
    case TIniEncoding::ieUtf16BE: {
      const bool big = encoding == TIniEncoding::ieUtf16BE;
      out.reserve(2 + 2 * text.size());
      out += big ? "\xFE\xFF" : "\xFF\xFE";
      for (const char16_t c : text) {
        const char hi = char(c >> 8);
        const char lo = char(c & 0xFF);
        out.push_back(big ? hi : lo);
        out.push_back(big ? lo : hi);
      }
      break;
    }
  }
  return out;
}

}  // namespace veltrum::storage::detail
