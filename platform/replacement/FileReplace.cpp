#include "platform/replacement/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "platform/DataFile.h"
#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/NamePlacement.h"
#include "platform/Process.h"
#include "platform/WriteTarget.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"
#include "platform/replacement/ReplacementTemporaries.h"

namespace veltrum::platform {

namespace {

bool IsStreamKind(FileKind kind) { return kind == FileKind::CharacterDevice || kind == FileKind::Fifo; }

}  // namespace

std::string ReplaceFailure::Text() const { return action + " " + ShownInput(path) + ": " + reason; }

TMessageText ReplaceFailure::Message() const { return MessageNaming(ShownInput(path)); }

TMessageText ReplaceFailure::MessageNaming(std::string shownPath) const {
  TMessageText frame;
  if (action == "Cannot write") frame = Said("Cannot write %1: %2");
  else if (action == "Cannot create") frame = Said("Cannot create %1: %2");
  else if (action == "Cannot replace") frame = Said("Cannot replace %1: %2");
  else if (action == "Cannot read") frame = Said("Cannot read %1: %2");
  else if (action == "Cannot set the permissions of") frame = Said("Cannot set the permissions of %1: %2");
  else return ExceptionText(action + " " + shownPath + ": " + reason);
  return frame.Text(std::move(shownPath)).Part(Reason());
}

TMessageText ReplaceFailure::Reason() const { return why.Empty() ? ExceptionText(reason) : why; }

FileReplacement::FileReplacement(std::string path, std::size_t bufferSize, StreamTargets streams,
                                 ExistingTarget existing)
    : path_(std::move(path)), target_(path_), bufferSize_(bufferSize), keepExisting_(existing == ExistingTarget::Kept) {
  const bool streamsWanted = streams == StreamTargets::WrittenInto;
  if (streamsWanted && path_ == "-") {
    OpenStream(DuplicateStandardOutput());
    return;
  }
  if (path_.empty() || path_.back() == '/') {
    Fail("Cannot create", EISDIR);
    return;
  }
  WriteTarget place = OpenWriteTarget(path_);
  if (!place.foreignLink.empty()) {
    Refuse("Cannot write", place.RefusalMessage());
    return;
  }
  if (place.danglingLink) {
    Refuse("Cannot create", place.RefusalMessage());
    return;
  }
  if (!place.Found()) {
    Fail("Cannot create", place.error);
    return;
  }
  target_ = place.Path();
  folder_ = std::move(place.folder);
  folderPath_ = std::move(place.folderPath);
  name_ = std::move(place.name);
  Prepare(streamsWanted);
}

FileReplacement::FileReplacement(UniqueFd folder, const std::string& folderPath, std::string name,
                                 std::size_t bufferSize, ExistingTarget existing)
    : path_(folderPath + name), target_(path_), folder_(std::move(folder)), folderPath_(folderPath),
      name_(std::move(name)),
      bufferSize_(bufferSize), keepExisting_(existing == ExistingTarget::Kept) {
  Prepare(false);
}

void FileReplacement::Prepare(bool streamsWanted) {
  const FileFacts old = LinkStatusAt(folder_.Get(), name_);
  if (streamsWanted && IsStreamKind(old.kind)) {
    OpenStream(OpenStreamTarget(target_));
    return;
  }
  if (keepExisting_ && old.kind != FileKind::Missing) {
    Fail("Cannot create", EEXIST);
    return;
  }
  if (old.kind != FileKind::Missing && old.kind != FileKind::Regular) {
    Refuse("Cannot create", Said("it is %1").Part(KindWords(old.kind)));
    return;
  }
  if (old.kind == FileKind::Regular) {
    if (const TMessageText why = ReadOnlyReason(target_); !why.Empty()) {
      Refuse("Cannot replace", why);
      return;
    }
  }
  old_ = old;
  mode_ = old.kind == FileKind::Regular ? old.mode : (0666 & ~ProcessUmask());
  RemoveAbandonedTemporaries(folder_.Get());
  // A hidden name beside the target: a long export does not show a half-written file.
  fd_ = CreateReplacementTemporary(folder_.Get(), name_, temporaryName_, temporaryRecord_);
  if (!fd_) {
    const int error = errno;
    temporaryName_.clear();
    Fail("Cannot create", error);
    return;
  }
  buffer_.reserve(bufferSize_);
}

void FileReplacement::OpenStream(UniqueFd fd) {
  if (!fd) {
    Fail("Cannot create", errno);
    return;
  }
  fd_ = std::move(fd);
  stream_ = true;
  buffer_.reserve(bufferSize_);
}

FileReplacement::~FileReplacement() {
  if (!committed_ && !temporaryName_.empty()) RemoveFileAt(folder_.Get(), temporaryName_);
  if (!wholeCopyKept_) temporaryRecord_.Finish();
}

bool FileReplacement::Fail(std::string_view action, int error) {
  if (!failure_) failure_ = {std::string(action), path_, ErrorText(error), error, {}};
  return false;
}

void FileReplacement::Refuse(std::string_view action, TMessageText why) {
  if (!failure_) failure_ = {std::string(action), path_, why.English(), 0, std::move(why)};
}

bool FileReplacement::Flush() {
  if (failure_) return false;
  if (!buffer_.empty() && !WriteAll(fd_.Get(), buffer_)) return Fail("Cannot write", errno);
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (failure_ || committed_) return false;
  if (buffer_.size() + bytes.size() > bufferSize_ && !Flush()) return false;
  if (bytes.size() >= bufferSize_) {
    if (!WriteAll(fd_.Get(), bytes)) return Fail("Cannot write", errno);
    written_ += bytes.size();
    return true;
  }
  buffer_.append(bytes);
  return true;
}

ReplaceFailure FileReplacement::Commit() {
  if (committed_ || !Flush()) return failure_;
  if (stream_) {
    if (!CloseChecked(fd_)) Fail("Cannot write", errno);
    else committed_ = true;
    return failure_;
  }
  // A rename would leave the other names with the old file.
  if (old_.kind == FileKind::Regular && old_.links > 1) {
    if (!RefusedInPlace()) WriteIntoTarget();
  } else if (!TakeOldOwnership()) {
    WriteIntoTarget();
  } else {
    RenameOverTarget();
  }
  return failure_;
}

bool FileReplacement::RefusedInPlace() {
  const NamePlacement holder = JudgePlacement(folder_.Get(), folderPath_);
  if (holder.onlyWriter) return false;
  Refuse("Cannot replace", Said("it has other hard links and %1").Part(holder.where));
  return true;
}

void FileReplacement::TakeAccessOf(const FileFacts& facts) {
  access_ = facts;
  mode_ = facts.mode;
}

bool FileReplacement::TakeOldOwnership() {
  // The owner first: a change of owner clears the set-user-ID and set-group-ID bits,
  // which the mode then sets again.
  const bool asked = access_.kind == FileKind::Regular;
  const FileFacts& like = asked ? access_ : old_;
  if (like.kind == FileKind::Regular && !SetFileOwner(fd_.Get(), like.owner, like.group) && !asked) return false;
  if (!SetFileMode(fd_.Get(), mode_)) Fail("Cannot set the permissions of", errno);
  return true;
}

void FileReplacement::RenameOverTarget() {
  // Synced before the rename: after a crash the name holds the old file or the whole
  // new one, never an empty or partly written one.
  if (failure_) return;
  if (!SyncFile(fd_.Get()) || !CloseChecked(fd_)) {
    Fail("Cannot write", errno);
  } else if (keepExisting_) {
    // Made new: a file put under the name meanwhile stays, and the copy fails.
    if (RenameNoReplaceAt(folder_.Get(), temporaryName_, folder_.Get(), name_)) committed_ = true;
    else Fail("Cannot create", errno);
  } else if (RenameAt(folder_.Get(), temporaryName_, name_)) {
    committed_ = true;
  } else {
    Fail("Cannot replace", errno);
  }
}

// The target keeps its inode, and with it its owner, group, mode, other names and
// extended attributes. What it gives up is the atomic switch: the content changes in
// place. To keep that window small and safe, the complete new content is first synced
// in the temporary file (a failed write of it leaves the target untouched) and space
// for it is reserved in the target, so that on file systems that write in place the
// copy does not run out of space half-way; the target is synced after. Before the copy
// begins, the temporary file takes the whole copy's name, on disk, so that a crash or
// kill -9 during the copy leaves the target partly new and the whole new content beside
// it under a name no later write removes (ReplacementTemporaries.h); a copy that fails
// keeps that file and names it.
void FileReplacement::WriteIntoTarget() {
  // Should the temporary file be kept, it is readable by those who could read the
  // target, as far as this process can make it so.
  (void)SetFileOwner(fd_.Get(), old_.owner, old_.group);
  (void)SetFileMode(fd_.Get(), mode_);
  if (!SyncFile(fd_.Get())) {
    Fail("Cannot write", errno);
    return;
  }
  const UniqueFd target = OpenForWritingIntoAt(folder_.Get(), name_);
  if (!target) {
    Fail("Cannot write", errno);
    return;
  }
  // The file found at the start, not one put in its place since.
  const FileFacts opened = StatusOfOpen(target.Get());
  if (opened.kind != FileKind::Regular || opened.device != old_.device || opened.inode != old_.inode) {
    Refuse("Cannot replace", Said("the file was replaced by another meanwhile"));
    return;
  }
  if (!ReserveSpace(target.Get(), written_) || !MarkWholeCopy()) {
    Fail("Cannot write", errno);
    return;
  }
  if (!CopyTemporaryInto(target.Get())) {
    const int error = errno;
    Fail("Cannot write", error);
    wholeCopyKept_ = !KeepTemporary();
    failure_.why = Said("%1; the new content is kept in %2")
                       .Part(ErrorReason(error))
                       .Text(ShownInput(std::string(FolderWithSlash(target_)) + temporaryName_));
    failure_.reason = failure_.why.English();
    temporaryName_.clear();  // kept: it holds the only whole copy now
    return;
  }
  fd_.Reset();
  RemoveFileAt(folder_.Get(), temporaryName_);
  temporaryName_.clear();
  committed_ = true;
}

bool FileReplacement::MarkWholeCopy() {
  const std::string whole = WholeCopyName(temporaryName_);
  if (whole.empty()) {
    errno = EINVAL;
    return false;
  }
  if (!RenameNoReplaceAt(folder_.Get(), temporaryName_, folder_.Get(), whole)) return false;
  temporaryName_ = whole;
  return SyncFolder(folder_.Get());
}

// The copy failed and the whole copy is kept: it takes a name after its target, for the
// user the message tells, and one that is no longer the program's. False when it keeps
// the whole copy's name.
bool FileReplacement::KeepTemporary() {
  const std::string kept = KeptTemporaryName(temporaryName_, name_);
  if (kept.empty() || LinkStatusAt(folder_.Get(), kept).kind != FileKind::Missing) return false;
  if (!RenameAt(folder_.Get(), temporaryName_, kept)) return false;
  temporaryName_ = kept;
  return true;
}

bool FileReplacement::CopyTemporaryInto(int target) {
  std::vector<std::uint8_t> chunk(std::size_t(1) << 20);
  for (std::uint64_t offset = 0; offset < written_;) {
    const std::size_t want = std::size_t(std::min<std::uint64_t>(chunk.size(), written_ - offset));
    const std::optional<std::size_t> got = ReadAt(fd_.Get(), std::span(chunk.data(), want), offset);
    if (!got) return false;
    if (*got == 0) {
      errno = EIO;  // the temporary file is shorter than what was written into it
      return false;
    }
    if (!WriteAll(target, std::string_view(reinterpret_cast<const char*>(chunk.data()), *got))) return false;
    offset += *got;
  }
  return TruncateFile(target, written_) && SyncFile(target);
}

TMessageText ReadOnlyReason(const std::string& path) {
  const FileFacts facts = StatusOf(path);
  if (facts.kind == FileKind::Missing) return {};
  if ((facts.mode & 0200) == 0) return Said("the file is read-only");
  if (IsWritable(path)) return {};
  // Not the file's mark: the system's reason (a file system mounted read-only, no
  // permission), as it words it.
  return ErrorReason(errno);
}

bool IsReadOnlyFile(const std::string& path) { return !ReadOnlyReason(path).Empty(); }

ReplaceFailure ReplaceFileContents(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path, 0);
  replacement.Write(bytes);
  return replacement.Commit();
}

}  // namespace veltrum::platform
