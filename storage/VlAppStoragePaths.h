// The path grammar of the settings store: backslash-separated segments, the last one
// naming a value and the ones before it nested folders (INI sections). These routines
// touch only strings; the store class calls them for every value access.
//
// A backslash is always a separator (no escaping). A normalised path has no leading or
// trailing backslash, no empty segment, no "." and no segment made only of dots; a run
// of n >= 2 dots climbs n - 1 segments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::storage {

// Joins the elements and normalises the result. An element beginning with "\" (other
// than the first) restarts the path; climbing never reaches before that element.
std::u16string NormalizePaths(std::span<const std::u16string_view> paths);
std::u16string NormalizePaths(std::initializer_list<std::u16string_view> paths);
inline std::u16string ConcatPaths(std::initializer_list<std::u16string_view> paths) {
  return NormalizePaths(paths);
}

// Cuts a key path at its last backslash: Key before it, ValueName after it; without a
// backslash Key is empty and ValueName is the whole text.
void SplitAtLastBackslash(std::u16string_view path, std::u16string& key,
                          std::u16string& valueName);

// Item0 (old format) or Item[0].
std::u16string ItemNameIndexPath(std::u16string_view itemName, int32_t index,
                                 bool useOldItemNameFormat);
// Char_! for codes 33..122, else Char#<decimal code>.
std::u16string GetCharName(char16_t ch);
// Int_<decimal value>.
std::u16string GetIntName(int32_t value);
// True when the last segment begins with "Item" in any case followed by a digit.
bool IsListItemName(std::u16string_view name);

// Splits a comma text: commas and characters up to the blank separate items, double
// quotes group (a doubled quote inside stands for one), a trailing comma adds an empty
// item.
std::vector<std::u16string> SplitCommaText(std::u16string_view text);

// Case-insensitive equality of names, the rule every store uses for its names.
bool SameText(std::u16string_view a, std::u16string_view b);

// Drops characters up to the blank (code 32) at both ends.
std::u16string_view TrimBlanks(std::u16string_view text);

}  // namespace veltrum::storage
