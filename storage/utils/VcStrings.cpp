#include "storage/utils/VcStrings.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "platform/pure/FileNames.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage {
namespace {

constexpr std::size_t kUnits = 65536;

// The lower, upper and toggled tables lie one after another, as designed.
struct CharacterTables {
  std::array<std::uint16_t, kUnits> types{};
  std::array<char16_t, 3 * kUnits> cases{};
};

std::uint16_t TypeOf(QChar c) {
  std::uint16_t flags = 0;
  if (c.isUpper()) flags |= C1_UPPER;
  if (c.isLower()) flags |= C1_LOWER;
  if (c.isDigit()) flags |= C1_DIGIT;
  if (c.isSpace()) flags |= C1_SPACE;
  if (c.isPunct() || c.isSymbol()) flags |= C1_PUNCT;
  if (c.category() == QChar::Other_Control) flags |= C1_CNTRL;
  if (c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space) flags |= C1_BLANK;
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
    flags |= C1_XDIGIT;
  if (c.isLetter()) flags |= C1_ALPHA;
  return flags;
}

const CharacterTables& Tables() {
  static const std::unique_ptr<CharacterTables> tables = [] {
    auto built = std::make_unique<CharacterTables>();
    for (std::size_t unit = 0; unit < kUnits; ++unit) {
      const QChar c(static_cast<char16_t>(unit));
      const std::uint16_t type = TypeOf(c);
      // Surrogate halves have no case of their own; a one-unit mapping keeps them.
      const char16_t lower = c.toLower().unicode();
      const char16_t upper = c.toUpper().unicode();
      built->types[unit] = type;
      built->cases[unit] = lower;
      built->cases[kUnits + unit] = upper;
      built->cases[2 * kUnits + unit] = (type & C1_UPPER)   ? lower
                                        : (type & C1_LOWER) ? upper
                                                            : static_cast<char16_t>(unit);
    }
    return built;
  }();
  return *tables;
}

}  // namespace

void InitCharacterTables() { Tables(); }
std::uint16_t CharType(char16_t c) { return Tables().types[c]; }
char16_t CharToLower(char16_t c) { return Tables().cases[c]; }
char16_t CharToUpper(char16_t c) { return Tables().cases[kUnits + c]; }
char16_t CharToggleCase(char16_t c) { return Tables().cases[2 * kUnits + c]; }

std::string ToUtf8(std::u16string_view text) { return platform::EncodeFileName(text); }
std::u16string FromUtf8(std::string_view text) { return platform::DecodeFileName(text); }
std::u16string FromAscii(std::string_view text) { return {text.begin(), text.end()}; }

std::u16string StrRemovePrefix(std::u16string_view Prefix, std::u16string_view Text) {
  if (Text.starts_with(Prefix)) Text.remove_prefix(Prefix.size());
  return std::u16string(Text);
}

std::u16string StrRemoveSuffix(std::u16string_view Suffix, std::u16string_view Text) {
  if (Text.ends_with(Suffix)) Text.remove_suffix(Suffix.size());
  return std::u16string(Text);
}

std::u16string StrEnsurePrefix(std::u16string_view Prefix, std::u16string_view Text) {
  if (Text.starts_with(Prefix)) return std::u16string(Text);
  std::u16string result(Prefix);
  result += Text;
  return result;
}

std::u16string StrEnsureSuffix(std::u16string_view Suffix, std::u16string_view Text) {
  std::u16string result(Text);
  if (!Text.ends_with(Suffix)) result += Suffix;
  return result;
}

void StrReplace(std::u16string& S, std::u16string_view Search, std::u16string_view Replace,
                TVcReplaceFlags Flags) {
  if (Search.empty()) {
    if (!S.empty()) throw EVcStringError("Search string cannot be blank");
    S = Replace;
    return;
  }
  if (S.empty()) return;
  const bool ignoreCase = (Flags & rfIgnoreCase) != 0;
  const std::u16string search = ignoreCase ? StrUpper(Search) : std::u16string(Search);
  auto fold = [&](char16_t c) { return ignoreCase ? CharToUpper(c) : c; };

  std::u16string result;
  result.reserve(S.size());
  std::size_t i = 0;
  while (i < S.size()) {
    bool match = S.size() - i >= search.size() && fold(S[i]) == search[0];
    for (std::size_t k = 1; match && k < search.size(); ++k) match = fold(S[i + k]) == search[k];
    if (!match) {
      result.push_back(S[i++]);
      continue;
    }
    result += Replace;
    i += search.size();
    if ((Flags & rfReplaceAll) == 0) {
      result.append(S, i, std::u16string::npos);
      break;
    }
  }
  S = std::move(result);
}

std::u16string StrReplaceChar(std::u16string_view Text, char16_t Old, char16_t New) {
  std::u16string result(Text);
  std::replace(result.begin(), result.end(), Old, New);
  return result;
}

std::u16string StrUpper(std::u16string_view Text) {
  std::u16string result(Text);
  StrUpperInPlace(result);
  return result;
}

void StrUpperInPlace(std::u16string& S) {
  for (char16_t& c : S) c = CharToUpper(c);
}

std::u16string StrLower(std::u16string_view Text) {
  std::u16string result(Text);
  for (char16_t& c : result) c = CharToLower(c);
  return result;
}

void StrResetLength(std::u16string& S) {
  const auto nul = S.find(u'\0');
  if (nul != std::u16string::npos) S.resize(nul);
}

std::u16string StrLeft(std::u16string_view Text, std::ptrdiff_t Count) {
  if (Count <= 0) return {};
  return std::u16string(Text.substr(0, static_cast<std::size_t>(Count)));
}

std::u16string StrRestOf(std::u16string_view Text, std::ptrdiff_t N) {
  if (N < 1) N = 1;
  if (static_cast<std::size_t>(N) > Text.size()) return {};
  return std::u16string(Text.substr(static_cast<std::size_t>(N - 1)));
}

std::size_t StrFindIgnoreCase(std::u16string_view SubText, std::u16string_view Text,
                              std::ptrdiff_t Index) {
  if (SubText.empty() || Text.empty()) return 0;
  if (Index < 1) Index = 1;
  const std::u16string sub = StrUpper(SubText);
  for (std::size_t i = static_cast<std::size_t>(Index - 1); i + sub.size() <= Text.size(); ++i) {
    std::size_t k = 0;
    while (k < sub.size() && CharToUpper(Text[i + k]) == sub[k]) ++k;
    if (k == sub.size()) return i + 1;
  }
  return 0;
}

std::u16string StrBefore(std::u16string_view SubText, std::u16string_view Text) {
  const std::size_t position = StrFindIgnoreCase(SubText, Text, 1);
  return std::u16string(position == 0 ? Text : Text.substr(0, position - 1));
}

std::size_t CharPos(std::u16string_view Text, char16_t C, std::ptrdiff_t Index) {
  if (Index < 1 || static_cast<std::size_t>(Index) > Text.size()) return 0;
  const auto found = Text.find(C, static_cast<std::size_t>(Index - 1));
  return found == std::u16string_view::npos ? 0 : found + 1;
}

std::size_t CharLastPos(std::u16string_view Text, char16_t C, std::ptrdiff_t Index) {
  if (Index < 1 || static_cast<std::size_t>(Index) > Text.size()) return 0;
  const auto found = Text.rfind(C);
  return found == std::u16string_view::npos || found + 1 < static_cast<std::size_t>(Index)
             ? 0
             : found + 1;
}

void StrToStrings(std::u16string_view Text, std::u16string_view Separator,
                  std::vector<std::u16string>& List, bool AllowEmpty) {
  List.clear();
  if (!Separator.empty()) {
    for (auto found = Text.find(Separator); found != std::u16string_view::npos;
         found = Text.find(Separator)) {
      if (found > 0 || AllowEmpty) List.emplace_back(Text.substr(0, found));
      Text.remove_prefix(found + Separator.size());
    }
  }
  if (!Text.empty() || AllowEmpty) List.emplace_back(Text);
}

const char16_t* StrPosZ(const char16_t* Text, const char16_t* SubText) {
  if (Text == nullptr || SubText == nullptr || *Text == 0 || *SubText == 0) return nullptr;
  const std::u16string_view text(Text);
  const auto found = text.find(std::u16string_view(SubText));
  return found == std::u16string_view::npos ? nullptr : Text + found;
}

bool SameTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (CharToUpper(a[i]) != CharToUpper(b[i])) return false;
  return true;
}

std::u16string StrTrim(std::u16string_view Text) {
  while (!Text.empty() && Text.front() <= u' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() <= u' ') Text.remove_suffix(1);
  return std::u16string(Text);
}

}  // namespace veltrum::storage
