// The paths of a listing's rows, as the CSV re-import takes them: every path the export
// writes is absolute, rooted at "/", at a drive ("C:", "C:\") or at a server
// ("\\server"), and every name in it is the name of a file. A path that is not (its
// opening quote lost, a name emptied or run together) is a damaged row, never a record
// with such a name: a folder named "/d/" or "..", or a file named ".", would be shown,
// exported and acted on as another path than the one it stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/AsciiText.h"

namespace veltrum::scan::detail {

// The length of the root the text begins with: "/" (1), the "\\" before a server's name
// (2) or a drive "C:" (2); 0 when it begins with none.
template <class Char>
constexpr std::size_t CsvRootLength(std::basic_string_view<Char> text) {
  if (text.empty()) return 0;
  if (text[0] == Char('/')) return 1;
  if (text.size() < 2) return 0;
  if (text[0] == Char('\\') && text[1] == Char('\\')) return 2;
  return platform::IsAsciiLetter(text[0]) && text[1] == Char(':') ? 2 : 0;
}

// Whether the path is absolute: a root, a server's name after "\\", a drive alone or
// followed by a separator.
bool IsAbsoluteCsvPath(std::u16string_view path);

// The first name in the path (as it names its record: without a folder's closing
// separator, without the export's dot after a file name) that names no file: an empty
// one (two separators in a row), "." or "..", or in a listing separated by "\" one
// holding "/". Empty when every name is a file's. separator: the listing's, "/" or "\";
// 0 while it is not known (the path then is a root alone).
std::optional<std::u16string_view> NameThatIsNoFile(std::u16string_view path, char16_t separator);

// Whether a row's path (without a folder's closing separator or the export's dot after a
// file name) ends in the name its FILENAME and FILEEXT columns give: the name, or the name,
// a dot and the extension (a listing may split a folder's name or not). A root's row, with
// no name, always does.
bool PathEndsInName(std::u16string_view path, std::string_view name, std::string_view extension);

}  // namespace veltrum::scan::detail
