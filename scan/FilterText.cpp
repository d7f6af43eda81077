// Text helpers of the search filter: folding, substring search and wildcard matching.
// Names are folded unit by unit through UpcaseTable as they are read, never copied;
// patterns arrive folded already.
#include <algorithm>
#include <cstring>

#include "platform/pure/Wildcard.h"
#include "scan/Filters.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan {

void TFilterItem::SetText(std::u16string_view text) {
  filtertext = std::make_unique<char16_t[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), filtertext.get());
  filtertext[text.size()] = u'\0';
  filtertextlength = static_cast<std::int32_t>(text.size());
}

void UpperCaseInPlace(std::u16string& text) { UpcaseString(text); }

bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  return platform::MatchesWildcard(pattern, name, [](char16_t unit) { return UpcaseUnit(unit); });
}

std::size_t PosUpcase(std::u16string_view pattern, std::u16string_view text, std::size_t start) {
  if (pattern.empty() || start < 1 || pattern.size() > text.size()) return 0;
  const char16_t first = pattern.front();
  const std::size_t last = text.size() - pattern.size();
  for (std::size_t i = start - 1; i <= last; ++i) {
    if (UpcaseUnit(text[i]) != first) continue;
    std::size_t k = 1;
    while (k < pattern.size() && UpcaseUnit(text[i + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return i + 1;
  }
  return 0;
}

std::size_t PosOutsideQuotes(char16_t character, std::u16string_view text, std::size_t start) {
  if (start < 1) return 0;
  bool inside = false;
  for (std::size_t i = start - 1; i < text.size(); ++i) {
    if (text[i] == u'"') {
      inside = !inside;
    } else if (!inside && text[i] == character) {
      return i + 1;
    }
  }
  return 0;
}

}  // namespace veltrum::scan
