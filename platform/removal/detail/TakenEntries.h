// The entries a delete of this program took: which file (device and inode), from which
// folder and under which name. An item a scan saw that is no longer where it saw it
// counts as deleted only when a delete of this program took it, and a file's inode is
// soon another file's, so all three must answer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/removal/SeenPath.h"

namespace veltrum::platform::detail {

struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    return std::hash<std::uint64_t>()(id.inode) ^ (std::hash<std::uint64_t>()(id.device) * 31);
  }
};

class TakenEntries {
 public:
  // The entry `name` of the folder `folder`, the file `id`, was taken.
  void Add(const FileId& id, const FileId& folder, std::string name) {
    byId_.insert_or_assign(id, Taken{folder, std::move(name)});
  }
  // It went back where it was, or stays where the delete set it aside: not taken.
  void Drop(const FileId& id) { byId_.erase(id); }
  bool Holds(const FileId& id, const FileId& folder, const std::string& name) const {
    const auto found = byId_.find(id);
    return found != byId_.end() && found->second.folder == folder && found->second.name == name;
  }

 private:
  struct Taken {
    FileId folder;
    std::string name;
  };
  std::unordered_map<FileId, Taken, FileIdHash> byId_;
};

}  // namespace veltrum::platform::detail
