#include "scan/detail/CsvPaths.h"

#include <string>

#include "platform/FileNames.h"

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

bool SplitNameAgrees(std::u16string_view path, const TSplitName& split) {
  const std::u16string root = platform::DecodeFileName(split.Root());
  const std::u16string folder = platform::DecodeFileName(split.Folder());
  const std::u16string name = platform::DecodeFileName(split.Name());
  const std::u16string extension = platform::DecodeFileName(split.Extension());
  // Every path has a root ("/", a drive, a server): an empty one is a column shifted.
  if (root.empty() || !path.starts_with(root)) return false;
  if (!folder.empty() && path.substr(root.size()).find(folder) == std::u16string_view::npos) return false;
  if (name.empty() && extension.empty()) return true;
  if (!name.empty() && path.ends_with(name)) return true;
  return !extension.empty() && path.ends_with(name + u'.' + extension);
}

}  // namespace veltrum::scan::detail
