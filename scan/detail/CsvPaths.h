// The paths of a listing's rows, as the CSV re-import takes them: every path the export
// writes is absolute, rooted at "/", at a drive ("C:", "C:\") or at a server
// ("\\server"), and every name in it is the name of a file. A path that is not (its
// opening quote lost, a name emptied or run together) is a damaged row, never a record
// with such a name: a folder named "/d/" or "..", or a file named ".", would be shown,
// exported and acted on as another path than the one it stands for.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pure/AsciiText.h"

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

// The titles of the columns in which the export may add a row's path in parts.
inline constexpr std::array<std::string_view, 4> kSplitNameColumns = {"ROOT", "FOLDERNAME", "FILENAME", "FILEEXT"};

// A row's path in those parts, as written (bytes), in their order.
struct TSplitName {
  std::array<std::string, kSplitNameColumns.size()> parts;
  const std::string& Root() const { return parts[0]; }
  const std::string& Folder() const { return parts[1]; }
  const std::string& Name() const { return parts[2]; }
  const std::string& Extension() const { return parts[3]; }
};

// Whether a row's path (without a folder's closing separator or the export's dot after a
// file name) is the one its parts give: the root (which only a server's path may lack),
// the folder, a separator and the name, or the name, a dot and the extension (a listing
// may split a folder's name or not, and a dot file's name may be all extension). Either
// separator, and a folder written with a separator before or after it, are taken, so
// that listings made here and on Windows read alike.
bool SplitNameAgrees(std::u16string_view path, const TSplitName& split);

}  // namespace veltrum::scan::detail
