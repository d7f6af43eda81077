// What a scan would record of an item, read from the disk as it is now: the tests take
// it, change the disk, and then act on what they took.
#pragma once

#include <sys/stat.h>

#include <sstream>
#include <string>

#include "platform/SeenPath.h"

namespace veltrum::testing {

enum class Seen { ByFileId, BySizeAndTime };  // a folder scan; a listing or a table

// The root is taken as named (a link to a folder given as the target is followed), every
// step below it as it is.
inline platform::SeenItem SeenItemNow(const std::string& path, std::string name, Seen how, bool isRoot = false) {
  struct stat info {};
  if ((isRoot ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return {std::move(name), platform::SeenKind::Unknown, {}, false, 0, 0.0};
  platform::SeenItem item;
  item.name = std::move(name);
  item.kind = S_ISDIR(info.st_mode)   ? platform::SeenKind::Folder
              : S_ISLNK(info.st_mode) ? platform::SeenKind::Link
                                      : platform::SeenKind::File;
  if (how == Seen::ByFileId) item.id = platform::FileId{info.st_dev, info.st_ino};
  if (item.kind != platform::SeenKind::Folder) {
    item.hasSizeAndTime = true;
    item.size = static_cast<std::uint64_t>(info.st_size);
    item.modifiedSeconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
  }
  return item;
}

// The way from `root` to `relative` ("d/f.txt") as a scan of `root` saw it now. A
// listing's selected folder carries its modification time, as the listing does.
inline platform::SeenPath SeenNow(const std::string& root, const std::string& relative, Seen how = Seen::ByFileId) {
  platform::SeenPath seen{SeenItemNow(root, root, how, true)};
  std::string path = root;
  std::istringstream parts(relative);
  for (std::string part; std::getline(parts, part, '/');) {
    path += "/" + part;
    seen.push_back(SeenItemNow(path, part, how));
  }
  struct stat info {};
  if (how == Seen::BySizeAndTime && seen.back().kind == platform::SeenKind::Folder &&
      ::lstat(path.c_str(), &info) == 0) {
    seen.back().hasSizeAndTime = true;
    seen.back().modifiedSeconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
  }
  return seen;
}

}  // namespace veltrum::testing
