#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PathParts.h"
#include "platform/Process.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform {

std::string PrivateFolderName() { return ".veltrum-deleting-" + std::to_string(EffectiveUserId()); }

// The private folder in one folder, held open with that folder.
class SetAsideRemoval::Folder {
 public:
  // Made, or found when an earlier run left it; what that run left in it goes back
  // into the folder, each item told.
  Folder(int parent, const std::string& parentPath, std::vector<DeletionFailure>& told)
      : parent_(::openat(parent, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)),
        parentPath_(parentPath),
        path_(JoinPath(parentPath, PrivateFolderName())) {
    const FileFacts parentFacts = StatusOfOpen(parent_.Get());
    parentId_ = {parentFacts.device, parentFacts.inode};
    const bool made = ::mkdirat(parent, PrivateFolderName().c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return;
    folder_ = OpenPassageAt(parent, PrivateFolderName());
    const FileFacts facts = folder_ ? StatusOfOpen(folder_.Get()) : FileFacts{};
    // Whatever else bears the name (another user's folder, a link, a file) is left
    // alone, and so is a folder on a file system that gives every file to one owner
    // (a FAT stick mounted for another user): there is no private folder then.
    if (facts.kind != FileKind::Folder || facts.owner != EffectiveUserId()) {
      if (made) RemoveIfStillNamed();
      folder_.Reset();
      return;
    }
    if (!made) PutBackWhatItHolds(told);
  }

  // A folder left with something in it stays for the next delete here to put back.
  ~Folder() {
    if (folder_) RemoveIfStillNamed();
  }

  bool Valid() const { return folder_.Valid(); }
  int Get() const { return folder_.Get(); }
  const std::string& Path() const { return path_; }
  const FileId& ParentId() const { return parentId_; }

 private:
  // Removed by name, so only when that name still is this folder, and only when empty.
  void RemoveIfStillNamed() {
    const FileFacts named = LinkStatusAt(parent_.Get(), PrivateFolderName());
    const FileFacts held = StatusOfOpen(folder_.Get());
    if (named.kind == FileKind::Folder && named.device == held.device && named.inode == held.inode) {
      ::unlinkat(parent_.Get(), PrivateFolderName().c_str(), AT_REMOVEDIR);
    }
  }

  void PutBackWhatItHolds(std::vector<DeletionFailure>& told) {
    UniqueFd listing(::openat(folder_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<RawDirEntry> entries;
    std::string names;
    const int error = listing ? DirectoryReader().ReadAll(listing.Get(), entries, names) : errno;
    if (error != 0) {
      told.push_back({path_, "an interrupted delete left this folder, and it cannot be read: " + ErrorText(error)});
      return;
    }
    for (const RawDirEntry& entry : entries) {
      const std::string name(entry.Name(names));
      if (RenameNoReplaceAt(folder_.Get(), name, parent_.Get(), name)) {
        told.push_back({JoinPath(parentPath_, name), "an interrupted delete had set it aside; it was put back"});
      } else {
        told.push_back({JoinPath(path_, name),
                        "an interrupted delete set it aside here, and it cannot go back (" + ErrorText(errno) + ")"});
      }
    }
  }

  UniqueFd parent_;
  FileId parentId_;
  std::string parentPath_;
  std::string path_;
  UniqueFd folder_;
};

SetAsideRemoval::SetAsideRemoval(std::vector<DeletionFailure>& told)
    : told_(told), privateName_(PrivateFolderName()) {}

SetAsideRemoval::~SetAsideRemoval() = default;

const SetAsideRemoval::Folder& SetAsideRemoval::FolderFor(const CheckedEntry& item, const std::string& path) {
  if (!folder_ || !folder_->Valid() || folder_->ParentId() != item.folderId) {
    folder_.reset();  // the last folder's private folder goes before another is made
    folder_ = std::make_unique<Folder>(item.folder, std::string(FolderOf(path)), told_);
  }
  return *folder_;
}

std::optional<DeletionFailure> SetAsideRemoval::Remove(const CheckedEntry& item, const SeenItem* seen,
                                                        const std::string& path) {
  // A private folder an interrupted delete left, emptied by the walk, cannot go into itself.
  if (item.name == privateName_) return RemoveByCheckedName(item, seen, path);
  const Folder& aside = FolderFor(item, path);
  if (!aside.Valid()) return RemoveByCheckedName(item, seen, path);
  const std::string asidePath = JoinPath(aside.Path(), item.name);
  const MovedItem moved = MoveFoundItem(item, seen, aside.Get(), item.name, asidePath);
  switch (moved.outcome) {
    case MoveOutcome::Moved: break;
    case MoveOutcome::PutBack: return DeletionFailure{path, moved.reason, true};
    case MoveOutcome::LeftThere: return DeletionFailure{path, moved.reason};
    case MoveOutcome::Refused:
      // A folder moved into another must be writable itself.
      if (item.isFolder && moved.error == EACCES) return RemoveByCheckedName(item, seen, path);
      return DeletionFailure{path, moved.reason};
  }
  if (::unlinkat(aside.Get(), item.name.c_str(), item.isFolder ? AT_REMOVEDIR : 0) == 0) return std::nullopt;
  std::string reason = ErrorText(errno);
  if (!RenameNoReplaceAt(aside.Get(), item.name, item.folder, item.name)) reason += "; it lies at " + asidePath;
  return DeletionFailure{path, std::move(reason)};
}

std::optional<DeletionFailure> SetAsideRemoval::RemoveByCheckedName(const CheckedEntry& item, const SeenItem* seen,
                                                                    const std::string& path) {
  struct stat info {};
  if (::fstatat(item.folder, item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return DeletionFailure{path, ErrorText(errno)};
  }
  const bool same = FileId{info.st_dev, info.st_ino} == item.id && S_ISDIR(info.st_mode) == item.isFolder &&
                    (seen == nullptr || DifferenceFrom(*seen, info).empty());
  if (!same) return DeletionFailure{path, "another item took its name just now", true};
  if (::unlinkat(item.folder, item.name.c_str(), item.isFolder ? AT_REMOVEDIR : 0) != 0) {
    return DeletionFailure{path, ErrorText(errno)};
  }
  return std::nullopt;
}

}  // namespace veltrum::platform
