// Splitting and comparing native paths as text, without asking the file system, and a
// name's type extension. Paths are bytes ("/" separates, any other byte is part of a
// name), so a name that is not UTF-8 compares by its bytes; the UTF-16 overloads serve
// records' names, whose invalid bytes are escaped units (platform/pure/FileNames.h) and
// compare the same way.
#pragma once

#include "platform/pure/AsciiText.h"

#include <string>
#include <string_view>

namespace veltrum::platform {

namespace path_parts {

template <class Char>
constexpr std::basic_string_view<Char> WithoutTrailingSlashes(std::basic_string_view<Char> path) {
  while (path.size() > 1 && path.back() == Char('/')) path.remove_suffix(1);
  return path;
}

// "." as a path, for the folder of a bare name.
template <class Char>
inline constexpr Char kWorkingFolder[] = {Char('.'), Char(0)};

template <class Char>
constexpr std::basic_string_view<Char> LastPartOf(std::basic_string_view<Char> path) {
  const std::size_t slash = path.rfind(Char('/'));
  return slash == std::basic_string_view<Char>::npos ? path : path.substr(slash + 1);
}

template <class Char>
constexpr std::basic_string_view<Char> FolderOf(std::basic_string_view<Char> path) {
  path = WithoutTrailingSlashes(path);
  const std::size_t slash = path.rfind(Char('/'));
  if (slash == std::basic_string_view<Char>::npos) return kWorkingFolder<Char>;
  return WithoutTrailingSlashes(path.substr(0, slash == 0 ? 1 : slash));
}

template <class Char>
constexpr std::basic_string_view<Char> FolderWithSlash(std::basic_string_view<Char> path) {
  return path.substr(0, path.size() - LastPartOf(path).size());
}

template <class Char>
constexpr bool IsPathOrBelow(std::basic_string_view<Char> path, std::basic_string_view<Char> folder) {
  folder = WithoutTrailingSlashes(folder);
  if (path == folder) return true;
  if (folder.empty() || path.size() <= folder.size() || path.substr(0, folder.size()) != folder) return false;
  return folder.back() == Char('/') || path[folder.size()] == Char('/');
}

}  // namespace path_parts

// The path without the slashes that end it, "/" kept: "/a/b//" gives "/a/b".
constexpr std::string_view WithoutTrailingSlashes(std::string_view path) {
  return path_parts::WithoutTrailingSlashes(path);
}
constexpr std::u16string_view WithoutTrailingSlashes(std::u16string_view path) {
  return path_parts::WithoutTrailingSlashes(path);
}

// The last part of a path: the text after its last "/", the whole path when it has none.
// "/a/b" gives "b", "b" gives "b", and "/a/b/" gives "": a path that ends in its
// separator names a folder, not a part in it.
constexpr std::string_view LastPartOf(std::string_view path) { return path_parts::LastPartOf(path); }
constexpr std::u16string_view LastPartOf(std::u16string_view path) { return path_parts::LastPartOf(path); }

// The folder a path names its last part in: "/a/b" and "/a/b/" give "/a", "/a" gives
// "/", "/" gives "/", a bare name gives "." (the working folder), like dirname(1).
constexpr std::string_view FolderOf(std::string_view path) { return path_parts::FolderOf(path); }
constexpr std::u16string_view FolderOf(std::u16string_view path) { return path_parts::FolderOf(path); }

// The path up to and with the "/" before its last part, the form that is compared with a
// folder written with its separator: "/a/b" gives "/a/", "/a/b/" gives "/a/b/", a bare
// name gives "".
constexpr std::string_view FolderWithSlash(std::string_view path) { return path_parts::FolderWithSlash(path); }
constexpr std::u16string_view FolderWithSlash(std::u16string_view path) { return path_parts::FolderWithSlash(path); }

// Whether `path` is `folder` or lies inside it, part by part: "/ab" is not below "/a",
// every absolute path is below "/", trailing slashes on the folder do not count.
constexpr bool IsPathOrBelow(std::string_view path, std::string_view folder) {
  return path_parts::IsPathOrBelow(path, folder);
}
constexpr bool IsPathOrBelow(std::u16string_view path, std::u16string_view folder) {
  return path_parts::IsPathOrBelow(path, folder);
}

// The longest extension, its dot included, that names a file type: longer ones are parts
// of names, and the file-type table, its icons, type names and colours leave them out.
// Counted in UTF-16 units, as records hold names, so a byte of a name that is not UTF-8
// (one escaped unit, platform/pure/FileNames.h) counts one, and a character beyond the
// Basic Multilingual Plane two.
inline constexpr std::size_t kMaxExtensionLength = 15;

// Whether an extension, dot included, has 1 to kMaxExtensionLength units.
constexpr bool IsValidExtLength(std::u16string_view extension) {
  return !extension.empty() && extension.size() <= kMaxExtensionLength;
}

// A file name's type extension, its dot included: the part from the last dot on, where it
// has a valid extension length; empty otherwise. Types compare by ASCII case (".C" is
// ".c", ".É" stays apart from ".é"), the same for the file-type table, the treemap's
// colours, the file icons and the selection of a type's files: TypeExtensionKey.
constexpr std::u16string_view TypeExtension(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos || !IsValidExtLength(name.substr(dot))) return {};
  return name.substr(dot);
}

// The type extension in the one case types are compared in (lower ASCII letters).
inline std::u16string TypeExtensionKey(std::u16string_view name) { return LowerAscii(TypeExtension(name)); }

// Whether `path` lies inside `folder` and is not the folder itself.
constexpr bool IsStrictlyBelow(std::string_view path, std::string_view folder) {
  return IsPathOrBelow(path, folder) && path_parts::WithoutTrailingSlashes(path) != path_parts::WithoutTrailingSlashes(folder);
}

}  // namespace veltrum::platform
