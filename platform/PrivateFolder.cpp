#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace veltrum::platform {

std::string PrivateFolder::NameForThisUser() { return ".veltrum-deleting-" + std::to_string(EffectiveUserId()); }

PrivateFolder::PrivateFolder(int parent, const std::string& parentPath, std::vector<DeletionFailure>& found)
    : parent_(parent), parentPath_(parentPath), name_(NameForThisUser()), path_(JoinPath(parentPath, name_)) {
  const bool made = ::mkdirat(parent, name_.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) {
    // Mostly why nothing could be removed there either (no write permission, a
    // read-only file system): the system's text is what is told.
    systemError_ = errno;
    error_ = ErrorText(systemError_);
    return;
  }
  folder_ = OpenPassageAt(parent, name_);
  const FileFacts facts = folder_ ? StatusOfOpen(folder_.Get()) : FileFacts{};
  // Only a folder of this user that no one else may enter is private: whatever else
  // bears the name is not used, and the delete is refused.
  if (facts.kind != FileKind::Folder || facts.owner != EffectiveUserId() || (facts.mode & 077) != 0) {
    folder_.Reset();
    error_ = path_ + " is in the way: it is not a private folder of this user";
    return;
  }
  if (!made) PutBackWhatItHolds(found);
}

PrivateFolder::~PrivateFolder() {
  if (!folder_) return;
  // Removed by name, so only when that name still is this folder; a folder left with
  // something in it stays for the next delete here to put back.
  const FileFacts named = LinkStatusAt(parent_, name_);
  const FileFacts held = StatusOfOpen(folder_.Get());
  if (named.kind == FileKind::Folder && named.device == held.device && named.inode == held.inode) {
    ::unlinkat(parent_, name_.c_str(), AT_REMOVEDIR);
  }
}

void PrivateFolder::PutBackWhatItHolds(std::vector<DeletionFailure>& found) {
  UniqueFd listing(::openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<RawDirEntry> entries;
  std::string names;
  const int error = listing ? DirectoryReader().ReadAll(listing.Get(), entries, names) : errno;
  if (error != 0) {
    found.push_back({path_, "an interrupted delete left this folder, and it cannot be read: " + ErrorText(error)});
    return;
  }
  for (const RawDirEntry& entry : entries) {
    const std::string name(entry.Name(names));
    if (RenameNoReplaceAt(folder_.Get(), name, parent_, name)) {
      found.push_back({JoinPath(parentPath_, name), "an interrupted delete had set it aside; it was put back"});
    } else {
      found.push_back({JoinPath(path_, name), "an interrupted delete set it aside here, and it cannot go back (" +
                                                  ErrorText(errno) + ")"});
    }
  }
}

}  // namespace veltrum::platform
