// The private folder a permanent delete sets an entry aside in, between its last check
// and its removal (MoveFoundItem in SeenPath.h): no other user can swap names in it,
// so what is removed is what was checked. It is made in the entry's own folder (so on
// its file system, where a rename needs no copy), mode 0700, under a name fixed per
// user, and removed after the one removal it serves.
//
// A run killed while an entry lay there leaves the folder with that entry in it. The
// next delete in the same folder finds the folder by its name and first puts back
// what it holds, naming each item, so nothing of the user's stays hidden there; its
// name says what it is to a user who comes across it first.
#pragma once

#include <string>
#include <vector>

#include "platform/FileDeletion.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform {

class PrivateFolder {
 public:
  // Made (or found, when an earlier run left it) in the open folder `parent`, whose path
  // is `parentPath`. What an earlier run left in it goes back into `parent`, and each
  // item is added to `found` with what became of it.
  PrivateFolder(int parent, const std::string& parentPath, std::vector<DeletionFailure>& found);
  // Removes the folder when it is empty.
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  bool Valid() const { return folder_.Valid(); }
  int Get() const { return folder_.Get(); }
  const std::string& Path() const { return path_; }
  // Why there is none, when not Valid; and the system's error when it could not be made
  // (ENOSPC on a full file system), else 0.
  const std::string& Error() const { return error_; }
  int SystemError() const { return systemError_; }

  // The name the folder has for the user running this process.
  static std::string NameForThisUser();

 private:
  void PutBackWhatItHolds(std::vector<DeletionFailure>& found);

  int parent_;
  std::string parentPath_;
  std::string name_;
  std::string path_;
  std::string error_;
  int systemError_ = 0;
  UniqueFd folder_;
};

}  // namespace veltrum::platform
