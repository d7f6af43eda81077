// Wildcard names: "*" stands for any run of units (none included), "?" for any one unit,
// every other unit for itself, and the pattern must match the whole name. The search
// filter folds case, a file name's pattern does not: the caller passes how each unit of
// the name is seen (its pattern already seen that way).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace veltrum::platform {

template <class Char>
inline constexpr Char kWildcards[] = {Char('*'), Char('?'), Char(0)};

// The text holds "*" or "?".
template <class Char>
constexpr bool HasWildcard(std::basic_string_view<Char> text) {
  return text.find_first_of(std::basic_string_view<Char>(kWildcards<Char>)) != std::basic_string_view<Char>::npos;
}

// Whether the whole name matches the pattern; the pattern's own units are compared with
// each unit of the name as seenAs gives it.
template <class Char, class SeenAs = std::identity>
constexpr bool MatchesWildcard(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                               SeenAs seenAs = {}) {
  constexpr std::size_t none = std::basic_string_view<Char>::npos;
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t afterStar = none;  // pattern position after the last "*"
  std::size_t starName = 0;      // name position that "*" was tried from
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == Char('*')) {
      afterStar = ++p;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == seenAs(name[n]))) {
      ++p;
      ++n;
    } else if (afterStar != none) {
      // The last "*" swallows one more unit and the rest is tried again.
      p = afterStar;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == Char('*')) ++p;
  return p == pattern.size();
}

}  // namespace veltrum::platform
