// Case-insensitive comparison of the ASCII letters only: switch names, filter words and
// file extensions are ASCII, and folding other letters would depend on the locale.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::platform {

template <class Char>
constexpr bool IsAsciiUpper(Char c) {
  return c >= Char('A') && c <= Char('Z');
}
template <class Char>
constexpr bool IsAsciiLower(Char c) {
  return c >= Char('a') && c <= Char('z');
}
template <class Char>
constexpr bool IsAsciiLetter(Char c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}

template <class Char>
constexpr Char AsciiUpper(Char c) {
  return IsAsciiLower(c) ? Char(c - (Char('a') - Char('A'))) : c;
}
template <class Char>
constexpr Char AsciiLower(Char c) {
  return IsAsciiUpper(c) ? Char(c + (Char('a') - Char('A'))) : c;
}

// Whether `text` is `word` but for the case of ASCII letters; `word` is ASCII.
template <class Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiUpper(text[i]) != static_cast<Char>(AsciiUpper(word[i]))) return false;
  }
  return true;
}
constexpr bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view word) {
  return EqualsIgnoringAsciiCase<char>(text, word);
}
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view text, std::string_view word) {
  return EqualsIgnoringAsciiCase<char16_t>(text, word);
}

// Whether `text` begins with `prefix` but for the case of ASCII letters ("{\\RTF1" with "{\\rtf").
constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}
constexpr bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Whether `text` ends in `suffix` but for the case of ASCII letters (".CSV" ends in ".csv").
constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}
constexpr bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

namespace ascii_text {

template <class Char, class Fold>
std::basic_string<Char> EachUnit(std::basic_string_view<Char> text, Fold fold) {
  std::basic_string<Char> folded(text);
  for (Char& c : folded) c = fold(c);
  return folded;
}

}  // namespace ascii_text

// The text with its ASCII letters upper-cased (lower-cased) and every other unit kept.
inline std::string UpperAscii(std::string_view text) { return ascii_text::EachUnit(text, AsciiUpper<char>); }
inline std::u16string UpperAscii(std::u16string_view text) { return ascii_text::EachUnit(text, AsciiUpper<char16_t>); }
inline std::string LowerAscii(std::string_view text) { return ascii_text::EachUnit(text, AsciiLower<char>); }
inline std::u16string LowerAscii(std::u16string_view text) { return ascii_text::EachUnit(text, AsciiLower<char16_t>); }

}  // namespace veltrum::platform
