// The utility library's text toolkit: character-type and case tables for every UTF-16
// code unit, and routines that cut, test, search and replace in UTF-16 strings.
// Positions are 1-based unless a routine says otherwise; 0 means "not found".
// The tables are built once, on first use, and only read afterwards, so every routine
// may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::storage {

// Character-type flags of the character-type table.
inline constexpr std::uint16_t C1_UPPER = 0x0001;
inline constexpr std::uint16_t C1_LOWER = 0x0002;
inline constexpr std::uint16_t C1_DIGIT = 0x0004;
inline constexpr std::uint16_t C1_SPACE = 0x0008;
inline constexpr std::uint16_t C1_PUNCT = 0x0010;
inline constexpr std::uint16_t C1_CNTRL = 0x0020;
inline constexpr std::uint16_t C1_BLANK = 0x0040;
inline constexpr std::uint16_t C1_XDIGIT = 0x0080;
inline constexpr std::uint16_t C1_ALPHA = 0x0100;

// Builds the tables; every accessor below calls it, so calling it is optional.
void InitCharacterTables();
std::uint16_t CharType(char16_t c);
char16_t CharToLower(char16_t c);
char16_t CharToUpper(char16_t c);
char16_t CharToggleCase(char16_t c);

// UTF-8 <-> UTF-16, lossless for file names (see platform/pure/FileNames.h).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// ASCII text to UTF-16 (for literals and numbers).
std::u16string FromAscii(std::string_view text);

std::u16string StrRemovePrefix(std::u16string_view Prefix, std::u16string_view Text);
std::u16string StrRemoveSuffix(std::u16string_view Suffix, std::u16string_view Text);
std::u16string StrEnsurePrefix(std::u16string_view Prefix, std::u16string_view Text);
std::u16string StrEnsureSuffix(std::u16string_view Suffix, std::u16string_view Text);

// Flags of StrReplace.
using TVcReplaceFlags = unsigned;
inline constexpr TVcReplaceFlags rfReplaceAll = 1;
inline constexpr TVcReplaceFlags rfIgnoreCase = 2;

// Replaces Search by Replace in S (the first match, or all with rfReplaceAll). Matches
// never overlap and replaced text is not scanned again. An empty Search sets an empty S
// to Replace and raises EVcStringError "Search string cannot be blank" otherwise.
void StrReplace(std::u16string& S, std::u16string_view Search, std::u16string_view Replace,
                TVcReplaceFlags Flags);
std::u16string StrReplaceChar(std::u16string_view Text, char16_t Old, char16_t New);
std::u16string StrUpper(std::u16string_view Text);
void StrUpperInPlace(std::u16string& S);
std::u16string StrLower(std::u16string_view Text);
// Cuts S before its first NUL.
void StrResetLength(std::u16string& S);
std::u16string StrLeft(std::u16string_view Text, std::ptrdiff_t Count);
std::u16string StrRestOf(std::u16string_view Text, std::ptrdiff_t N);
std::size_t StrFindIgnoreCase(std::u16string_view SubText, std::u16string_view Text,
                              std::ptrdiff_t Index);
std::u16string StrBefore(std::u16string_view SubText, std::u16string_view Text);
std::size_t CharPos(std::u16string_view Text, char16_t C, std::ptrdiff_t Index);
std::size_t CharLastPos(std::u16string_view Text, char16_t C, std::ptrdiff_t Index);
// Splits Text at every Separator; empty parts are kept only with AllowEmpty.
void StrToStrings(std::u16string_view Text, std::u16string_view Separator,
                  std::vector<std::u16string>& List, bool AllowEmpty);
// First occurrence of the zero-terminated SubText in the zero-terminated Text; nullptr
// when absent or when either is null or empty.
const char16_t* StrPosZ(const char16_t* Text, const char16_t* SubText);

// Compares without regard to case through the upper-case table.
bool SameTextIgnoreCase(std::u16string_view a, std::u16string_view b);
// Removes surrounding characters at or below the blank (blanks and control characters).
std::u16string StrTrim(std::u16string_view Text);

}  // namespace veltrum::storage
