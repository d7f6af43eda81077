// What a scan would record of an item, read from the disk as it is now: the tests take
// it, change the disk, and then act on what they took. And the records of what the acts
// did, in a folder of the test's own.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/removal/SeenFolder.h"
#include "platform/removal/SeenPath.h"
#include "tests/support/StateFolder.h"

namespace veltrum::testing {

enum class Seen { ByFileId, BySizeAndTime };  // a folder scan; a listing or a table

platform::SeenItem SeenItemNow(const std::string& path, std::string name, Seen how, bool isRoot = false);
void AsDeletedNow(const std::string& path, Seen how, platform::SeenItem& item);

// What a scan would have seen inside a folder, read from the disk when made, the
// folders in it with what they hold (or, not `deep`, the folder's own entries alone).
class SeenFolderNow : public platform::SeenFolder {
 public:
  SeenFolderNow(const std::string& path, Seen how, bool deep = true) {
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      entries_.push_back(SeenItemNow(entry.path(), entry.path().filename(), how));
      if (deep) AsDeletedNow(entry.path(), how, entries_.back());
    }
  }
  std::vector<platform::SeenItem> Entries() const override { return entries_; }

 private:
  std::vector<platform::SeenItem> entries_;
};

// The root is taken as named (a link to a folder given as the target is followed), every
// step below it as it is.
inline platform::SeenItem SeenItemNow(const std::string& path, std::string name, Seen how, bool isRoot) {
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

// A folder a delete acts on, the selected one or one below it, carries what it holds
// now; a listing's its modification time too, as the listing does.
inline void AsDeletedNow(const std::string& path, Seen how, platform::SeenItem& item) {
  struct stat info {};
  if (item.kind != platform::SeenKind::Folder || ::lstat(path.c_str(), &info) != 0) return;
  item.inside = std::make_shared<SeenFolderNow>(path, how);
  if (how == Seen::BySizeAndTime) {
    item.hasSizeAndTime = true;
    item.modifiedSeconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
  }
}

// The way from `root` to `relative` ("d/f.txt") as a scan of `root` saw it now.
inline platform::SeenPath SeenNow(const std::string& root, const std::string& relative, Seen how = Seen::ByFileId) {
  platform::SeenPath seen{SeenItemNow(root, root, how, true)};
  std::string path = root;
  std::istringstream parts(relative);
  for (std::string part; std::getline(parts, part, '/');) {
    path += "/" + part;
    seen.push_back(SeenItemNow(path, part, how));
  }
  if (seen.size() > 1) AsDeletedNow(path, how, seen.back());
  // The folder holding a file of several names, as the scan's records tell it: the
  // names of its files (read only then, so that many items of one folder cost no more
  // than a scan of it).
  struct stat item {};
  if (seen.size() > 2 && ::lstat(path.c_str(), &item) == 0 && !S_ISDIR(item.st_mode) && item.st_nlink > 1) {
    seen[seen.size() - 2].inside =
        std::make_shared<SeenFolderNow>(std::string(path, 0, path.size() - seen.back().name.size() - 1), how, false);
  }
  return seen;
}

}  // namespace veltrum::testing
