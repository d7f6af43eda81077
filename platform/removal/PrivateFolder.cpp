#include "platform/removal/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/RandomLetters.h"
#include "platform/UniqueFd.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/detail/ItemWhereabouts.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/SetAsideRecord.h"

namespace veltrum::platform {
namespace {

constexpr std::size_t kNameRandomLength = 8;
constexpr std::size_t kMarkRandomLength = 16;
constexpr int kNameAttempts = 8;

// The open folder's path as the kernel knows it now, which holds no link; else `walked`.
std::string KernelPathOf(int folder, const std::string& walked) {
  const std::string path = LinkTextAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(folder));
  return path.starts_with('/') && !path.ends_with(" (deleted)") ? path : walked;
}

// The system refused the removal of the entry at `path` with `error`.
DeletionFailure Refusal(const std::string& path, int error) {
  DeletionFailure failure{path, ErrorReason(error)};
  failure.error = error;
  return failure;
}

// Nothing lay under the entry's name when the removal came to it (SetAsideRemoval::Vanished).
DeletionFailure Gone(const std::string& path) {
  DeletionFailure failure{path, Said("it is no longer there")};
  failure.error = ENOENT;
  return failure;
}

}  // namespace

// The private folder in one folder, held open with that folder.
class SetAsideRemoval::Folder {
 public:
  // Makes it in `parent` (known as `parentId`), recorded in `record`; Error() says why
  // there is none when it is not Valid().
  Folder(int parent, const FileId& parentId, const std::string& parentPath, WorkRecord& record)
      : parentId_(parentId), parentPath_(parentPath), record_(record) {
    parent_ = UniqueFd(::openat(parent, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    // Held until the folder is made and then given up for its opening: a folder made
    // must not stay unopened for want of a descriptor, unused and not removed.
    UniqueFd spare(parent_ ? ::fcntl(parent_.Get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!spare || !Make(KernelPathOf(parent_.Get(), parentPath))) {
      error_ = errno;
      return;
    }
    spare.Reset();
    int error = 0;
    folder_ = OpenFolderAt(parent_.Get(), name_.c_str(), error);
    if (!folder_) {
      error_ = error;  // the record's line lets the next run know it
      return;
    }
    if (!FoundEmptyAndOwn()) {
      folder_.Reset();  // someone else's under the name since: left alone
      error_ = EEXIST;
      return;
    }
    if (::mknodat(folder_.Get(), mark_.c_str(), S_IFREG | 0600, 0) != 0) {
      error_ = errno;
      RemoveNamed();
      folder_.Reset();
      return;
    }
    RecordMark();
  }

  bool Valid() const { return folder_.Valid(); }
  // A folder was made under the name, whether or not it is known for ours.
  bool Made() const { return made_; }
  int Error() const { return error_; }
  int Get() const { return folder_.Get(); }
  const std::string& Name() const { return name_; }
  std::string Path() const { return JoinPath(parentPath_, name_); }
  const FileId& ParentId() const { return parentId_; }

  // Removes it when it holds nothing but its mark; true when nothing of it is left.
  bool Close() {
    if (!made_) return true;
    record_.Add({"closing", name_});
    if (!folder_ || !StillNamed()) return false;  // the record lets the next run know it
    ::unlinkat(folder_.Get(), mark_.c_str(), 0);
    if (::unlinkat(parent_.Get(), name_.c_str(), AT_REMOVEDIR) == 0) {
      made_ = false;
      record_.Add({"gone", name_});
      return true;
    }
    // It holds what could not go back: marked again, for the next run to finish.
    if (::mknodat(folder_.Get(), mark_.c_str(), S_IFREG | 0600, 0) == 0) RecordMark();
    return false;
  }

 private:
  // Makes the folder under a fresh name, each name recorded before it is made.
  bool Make(const std::string& recordedParent) {
    mark_ = ".mark-" + RandomLetters(kMarkRandomLength);
    if (!record_.NoteFileSystem(parent_.Get())) return false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      name_ = std::string(kSetAsidePrefix) + std::to_string(CurrentProcessId()) + "-" +
              RandomLetters(kNameRandomLength);
      madeAfter_ = BirthClockNow();
      if (!record_.Add({"making", name_, RecordNumber(parentId_.device), RecordNumber(parentId_.inode), mark_,
                        RecordNumber(std::uint64_t(madeAfter_)), recordedParent})) {
        return false;
      }
      if (::mkdirat(parent_.Get(), name_.c_str(), 0700) == 0) return made_ = true;
      // Not made: nothing of this run lies under the name, and its record says so.
      const int error = errno;
      record_.Add({"gone", name_});
      errno = error;
      if (error != EEXIST) return false;
    }
    return false;
  }

  // What was opened is what this run made: this user's, open to no one else, empty
  // (read through the descriptor held, so no other is needed), and born since it was
  // made where the file system keeps birth times: no older folder swapped in meanwhile.
  bool FoundEmptyAndOwn() const {
    const FileFacts facts = StatusOfOpen(folder_.Get());
    const std::optional<MadeId> made = MadeIdOfOpen(folder_.Get());
    std::vector<std::string> names;
    return facts.kind == FileKind::Folder && facts.owner == EffectiveUserId() && (facts.mode & 077) == 0 &&
           made && (made->born < 0 || BornSince(*made, madeAfter_)) &&
           DirectoryReader().ReadNames(folder_.Get(), names) == 0 && names.empty();
  }

  void RecordMark() {
    const FileFacts held = StatusOfOpen(folder_.Get());
    const FileFacts mark = LinkStatusAt(folder_.Get(), mark_);
    record_.Add({"made", name_, RecordNumber(held.device), RecordNumber(held.inode), RecordNumber(mark.inode)});
  }

  bool StillNamed() const {
    const FileFacts named = LinkStatusAt(parent_.Get(), name_);
    const FileFacts held = StatusOfOpen(folder_.Get());
    return named.kind == FileKind::Folder && named.device == held.device && named.inode == held.inode;
  }

  void RemoveNamed() {
    if (!StillNamed()) return;
    record_.Add({"closing", name_});
    if (::unlinkat(parent_.Get(), name_.c_str(), AT_REMOVEDIR) == 0) {
      made_ = false;
      record_.Add({"gone", name_});
    }
  }

  UniqueFd parent_;
  FileId parentId_;
  std::string parentPath_;
  WorkRecord& record_;
  std::string name_;
  std::string mark_;
  std::int64_t madeAfter_ = 0;  // the moment noted before the folder was made
  UniqueFd folder_;
  bool made_ = false;
  int error_ = 0;
};

SetAsideRemoval::SetAsideRemoval(std::vector<DeletionFailure>& told, detail::LeftoverAsides& others,
                                 detail::ItemWhereabouts& whereabouts)
    : told_(told), leftovers_(others), whereabouts_(whereabouts), record_(others) {}

SetAsideRemoval::~SetAsideRemoval() {
  Release();
  // A folder left holding what could not go back keeps the record for the next run.
  if (foldersLeft_ > 0) record_.KeepForNextRun();
}

void SetAsideRemoval::Release() {
  if (!folder_) return;
  if (folder_->Made() && folder_->Close()) {
    --foldersLeft_;
    leftovers_.Removed(folder_->ParentId(), folder_->Name());
  }
  folder_.reset();
}

const SetAsideRemoval::Folder* SetAsideRemoval::FolderFor(const CheckedEntry& item, const std::string& path,
                                                          int& error) {
  if (!folder_ || folder_->ParentId() != item.folderId) {
    Release();  // the last folder's private folder goes before another is made
    if (!record_.Get().Valid()) {
      error = record_.Error();
      return nullptr;
    }
    folder_ = std::make_unique<Folder>(item.folder, item.folderId, std::string(FolderOf(path)), record_.Get());
    if (folder_->Made()) {
      ++foldersLeft_;
      leftovers_.Made(item.folderId, folder_->Name());
    }
  }
  error = folder_->Error();
  return folder_->Valid() ? folder_.get() : nullptr;
}

std::optional<DeletionFailure> SetAsideRemoval::Remove(const CheckedEntry& item, const SeenItem* seen,
                                                        const std::string& path) {
  int error = 0;
  const Folder* aside = FolderFor(item, path, error);
  if (!aside) {
    if (IsDescriptorLimit(error)) return DeletionFailure{path, DescriptorLimitReason(error), false, true};
    return RemoveByCheckedName(item, seen, path);
  }
  // Recorded before it moves: should this run be killed now, the next one knows it for
  // the entry the user chose. Without the line, it would go back.
  record_.Get().Add({"item", aside->Name(), RecordNumber(item.id.device), RecordNumber(item.id.inode),
                     item.isFolder ? "d" : "f", item.name});
  const std::string asidePath = JoinPath(aside->Path(), item.name);
  const MovedItem moved = MoveFoundItem(item, seen, aside->Get(), item.name, asidePath);
  switch (moved.outcome) {
    case MoveOutcome::Moved: break;
    case MoveOutcome::PutBack:
      record_.Get().Add({"back", aside->Name(), item.name});
      return DeletionFailure{path, moved.reason, true};
    case MoveOutcome::LeftThere:
      record_.Get().Add({"left", aside->Name(), item.name});
      return DeletionFailure{path, moved.reason};
    case MoveOutcome::Refused:
      // A folder moved into another must be writable itself.
      if (item.isFolder && moved.error == EACCES) {
        std::optional<DeletionFailure> failure = RemoveByCheckedName(item, seen, path);
        if (failure) record_.Get().Add({"back", aside->Name(), item.name});
        return failure;
      }
      record_.Get().Add({"back", aside->Name(), item.name});  // it never came
      if (moved.error == ENOENT && LinkStatusAt(item.folder, item.name).kind == FileKind::Missing) return Gone(path);
      return Refusal(path, moved.error);
  }
  if (::unlinkat(aside->Get(), item.name.c_str(), item.isFolder ? AT_REMOVEDIR : 0) == 0) {
    whereabouts_.Removed(item.id, item.folderId, item.name);
    return std::nullopt;
  }
  const int removeError = errno;
  if (RenameNoReplaceAt(aside->Get(), item.name, item.folder, item.name)) {
    record_.Get().Add({"back", aside->Name(), item.name});
    return Refusal(path, removeError);
  }
  record_.Get().Add({"left", aside->Name(), item.name});
  return DeletionFailure{path, Said("%1; it lies at %2").Text(ErrorText(removeError)).Text(asidePath)};
}

bool SetAsideRemoval::Vanished(const DeletionFailure& failure) {
  return failure.error == ENOENT && !failure.changed && !failure.limit;
}

std::optional<DeletionFailure> SetAsideRemoval::RemoveByCheckedName(const CheckedEntry& item, const SeenItem* seen,
                                                                    const std::string& path) {
  struct stat info {};
  if (::fstatat(item.folder, item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Gone(path) : Refusal(path, errno);
  }
  const bool same = FileId{info.st_dev, info.st_ino} == item.id && S_ISDIR(info.st_mode) == item.isFolder &&
                    (seen == nullptr || DifferenceFrom(*seen, info).Empty());
  if (!same) return DeletionFailure{path, Said("another item took its name just now"), true};
  if (::unlinkat(item.folder, item.name.c_str(), item.isFolder ? AT_REMOVEDIR : 0) != 0) {
    return errno == ENOENT ? Gone(path) : Refusal(path, errno);
  }
  whereabouts_.Removed(item.id, item.folderId, item.name);
  return std::nullopt;
}

std::uint64_t SetAsideRemoval::Listed() { return leftovers_.Listed(); }

LeftoverOutcome SetAsideRemoval::SettleLeftover(int folder, const FileId& folderId, const std::string& name,
                                                std::uint64_t listing, const DeletionProgress* progress) {
  return leftovers_.Settle(folder, folderId, name, listing, [this, progress] {
    Release();
    return progress == nullptr || !progress->Cancelled();
  });
}

}  // namespace veltrum::platform
