// The text a value of the INI store is written as, and back: the line-break escaping
// of ReplaceCRLF and the quoting of PreserveLeadingTrailingBlanks. A line of the
// settings file loses the blanks (characters up to code 32) at its ends and cannot hold
// CR, LF or NUL; the quoting keeps every value whole against both, and leaves alone
// every value neither touches, so such values read the same to any reader of the file.
#include "storage/VlAppIniStorage.h"

#include <optional>

#include "storage/VlAppStoragePaths.h"

namespace veltrum::storage {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kEscape = u'\\';

bool IsQuoted(std::u16string_view text) {
  return text.size() >= 2 && text.front() == kQuote && text.back() == kQuote;
}

// A value the file's trimming, or the unquoting of a value read, would change.
bool NeedsQuotes(std::u16string_view value) {
  return TrimBlanks(value).size() != value.size() || IsQuoted(value) || value == u"\"";
}

// What no line of the file can hold.
bool IsLineBreaking(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\0'; }

bool HoldsLineBreaking(std::u16string_view value) {
  for (const char16_t c : value) {
    if (IsLineBreaking(c)) return true;
  }
  return false;
}

// The escaped form of a value holding CR, LF or NUL: "\" as "\\"; those three anywhere,
// and a blank or a double quote at either end, as "\x" and two upper-case hex digits.
// It never begins with a double quote nor has a blank at an end, so quoted it is no
// text the plain quoting gives.
std::u16string Escaped(std::u16string_view value) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text;
  text.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    const bool atEnd = i == 0 || i + 1 == value.size();
    if (c == kEscape) {
      text += u"\\\\";
    } else if (IsLineBreaking(c) || (atEnd && (c <= u' ' || c == kQuote))) {
      text += u"\\x";
      text += kHex[c >> 4];
      text += kHex[c & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value whose escaped form the text is; nothing when the text is no such form (a
// quoted value written by hand, or by the plain quoting).
std::optional<std::u16string> Unescaped(std::u16string_view text) {
  std::u16string value;
  value.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      value += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == kEscape) {
      value += kEscape;
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == u'x' && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      value += char16_t(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  if (!HoldsLineBreaking(value) || Escaped(value) != text) return std::nullopt;
  return value;
}

}  // namespace

std::u16string EncodeLineBreaks(std::u16string_view value) {
  if (value.find_first_of(u"\r\n") == std::u16string_view::npos) return std::u16string(value);
  std::u16string result;
  result.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    if (c == u'\\') {
      result += u"\\\\";
    } else if (c == u'\r') {
      result += u"\\n";
      if (i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      result += u"\\n";
    } else {
      result += c;
    }
  }
  return result;
}

std::u16string DecodeLineBreaks(std::u16string_view value) {
  std::u16string result;
  result.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      if (value[i + 1] == u'\\') {
        result += u'\\';
        ++i;
        continue;
      }
      if (value[i + 1] == u'n') {
        result += u"\r\n";
        ++i;
        continue;
      }
    }
    result += value[i];
  }
  return result;
}

std::u16string QuoteValue(std::u16string_view value) {
  if (HoldsLineBreaking(value)) return kQuote + Escaped(value) + kQuote;
  if (NeedsQuotes(value)) return kQuote + std::u16string(value) + kQuote;
  return std::u16string(value);
}

std::u16string UnquoteValue(std::u16string_view value) {
  if (!IsQuoted(value)) return std::u16string(value);
  const std::u16string_view inner = value.substr(1, value.size() - 2);
  return Unescaped(inner).value_or(std::u16string(inner));
}

}  // namespace veltrum::storage
