#include "scan/detail/CsvPaths.h"

#include <string>

#include "platform/pure/FileNames.h"

namespace veltrum::scan::detail {

bool IsAbsoluteCsvPath(std::u16string_view path) {
  const std::size_t root = CsvRootLength(path);
  if (root == 0) return false;
  if (path[0] == u'/') return true;
  if (path[0] == u'\\') return path.size() > root;  // a server's name follows
  return path.size() == root || path[root] == u'\\' || path[root] == u'/';
}

std::optional<std::u16string_view> NameThatIsNoFile(std::u16string_view path, char16_t separator) {
  std::size_t root = CsvRootLength(path);
  // A drive's separator belongs to its root; a server's name is the first name.
  if (root == 2 && path[0] != u'\\' && path.size() > root && path[root] == separator) ++root;
  std::u16string_view names = path.substr(root);
  if (names.empty() || separator == 0) return std::nullopt;
  for (;;) {
    const std::size_t end = names.find(separator);
    const std::u16string_view name = names.substr(0, end);
    if (name.empty() || name == u"." || name == u".." ||
        (separator == u'\\' && name.find(u'/') != std::u16string_view::npos))
      return name;
    if (end == std::u16string_view::npos) return std::nullopt;
    names.remove_prefix(end + 1);
  }
}

namespace {

bool IsSeparator(char16_t unit) { return unit == u'/' || unit == u'\\'; }

// Without one separator at its start, where it has one.
std::u16string_view WithoutLeadingSeparator(std::u16string_view text) {
  return !text.empty() && IsSeparator(text.front()) ? text.substr(1) : text;
}

// Whether `before` is the folder and the separator after it (the folder's own closing
// separator, where it was written with one, counts as that).
bool IsFolderThenSeparator(std::u16string_view before, std::u16string_view folder) {
  if (before.empty() || !IsSeparator(before.back())) return false;
  before.remove_suffix(1);
  return before == folder || (!folder.empty() && IsSeparator(folder.back()) && before == folder.substr(0, folder.size() - 1));
}

}  // namespace

bool SplitNameAgrees(std::u16string_view path, const TSplitName& split) {
  const std::u16string root = platform::DecodeFileName(split.Root());
  const std::u16string folderColumn = platform::DecodeFileName(split.Folder());
  const std::u16string name = platform::DecodeFileName(split.Name());
  const std::u16string extension = platform::DecodeFileName(split.Extension());
  // Every path has a root ("/", a drive, a server): an empty one is a column shifted,
  // unless the path is a server's, whose root the export does not split off.
  const bool server = path.starts_with(u"\\\\") || path.starts_with(u"//");
  if ((root.empty() && !server) || !path.starts_with(root)) return false;
  // What follows the root is the folder, a separator and the name: exactly, so that a
  // path that only holds the folder somewhere (two doubled quotes made a folder of a
  // name) does not pass.
  const std::u16string_view afterRoot = path.substr(root.size());
  const std::u16string_view rest = root.empty() ? afterRoot : WithoutLeadingSeparator(afterRoot);
  const std::u16string_view folder = WithoutLeadingSeparator(folderColumn);
  const auto endsIn = [&](std::u16string_view leaf) {
    if (!rest.ends_with(leaf)) return false;
    const std::u16string_view before = rest.substr(0, rest.size() - leaf.size());
    return folder.empty() ? before.empty() : IsFolderThenSeparator(before, folder);
  };
  if (name.empty() && extension.empty()) return rest.empty();
  if (!name.empty() && endsIn(name)) return true;
  return !extension.empty() && endsIn(name + u'.' + extension);
}

}  // namespace veltrum::scan::detail
