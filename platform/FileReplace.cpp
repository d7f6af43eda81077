#include "platform/ErrorText.h"
#include "platform/FileReplace.h"

#include <cerrno>

#include "platform/DataFile.h"
#include "platform/Files.h"
#include "platform/PathParts.h"
#include "platform/ShownInput.h"

namespace veltrum::platform {

namespace {

bool IsStreamKind(FileKind kind) { return kind == FileKind::CharacterDevice || kind == FileKind::Fifo; }

}  // namespace

std::string ReplaceFailure::Text() const { return action + " " + ShownInput(path) + ": " + reason; }

FileReplacement::FileReplacement(std::string path, std::size_t bufferSize, StreamTargets streams)
    : path_(std::move(path)), target_(path_), bufferSize_(bufferSize) {
  const bool streamsWanted = streams == StreamTargets::WrittenInto;
  if (streamsWanted && path_ == "-") {
    OpenStream(DuplicateStandardOutput());
    return;
  }
  if (path_.empty() || path_.back() == '/') {
    Fail("Cannot create", EISDIR);
    return;
  }
  if (LinkStatusOf(path_).kind == FileKind::Link) {
    target_ = ResolvedPath(path_);
    // A dangling link: its target does not exist, and realpath cannot name it.
    if (target_.empty()) {
      failure_ = {"Cannot create", path_, "the symbolic link cannot be resolved"};
      return;
    }
  }
  const FileFacts old = StatusOf(target_);
  if (streamsWanted && IsStreamKind(old.kind)) {
    OpenStream(OpenStreamTarget(target_));
    return;
  }
  if (old.kind != FileKind::Missing && old.kind != FileKind::Regular) {
    failure_ = {"Cannot create", path_, "it is " + std::string(DescribeKind(old.kind))};
    return;
  }
  if (old.kind == FileKind::Regular && IsReadOnlyFile(target_)) {
    failure_ = {"Cannot replace", path_, "the file is read-only"};
    return;
  }
  mode_ = old.kind == FileKind::Regular ? old.mode : (0666 & ~ProcessUmask());
  // A hidden name beside the target: a long export does not show a half-written file.
  temporary_ = std::string(FolderWithSlash(target_)) + "." + std::string(LastPartOf(target_)) + ".XXXXXX";
  fd_ = CreateTemporaryFile(temporary_);
  if (!fd_) {
    const int error = errno;
    temporary_.clear();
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
  if (!committed_ && !temporary_.empty()) RemoveFile(temporary_);
}

bool FileReplacement::Fail(std::string_view action, int error) {
  if (!failure_) failure_ = {std::string(action), path_, ErrorText(error)};
  return false;
}

bool FileReplacement::Flush() {
  if (failure_) return false;
  if (!buffer_.empty() && !WriteAll(fd_.Get(), buffer_)) return Fail("Cannot write", errno);
  buffer_.clear();
  return true;
}

bool FileReplacement::Write(std::string_view bytes) {
  if (failure_ || committed_) return false;
  if (buffer_.size() + bytes.size() > bufferSize_ && !Flush()) return false;
  if (bytes.size() >= bufferSize_) return WriteAll(fd_.Get(), bytes) || Fail("Cannot write", errno);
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
  if (!SetFileMode(fd_.Get(), mode_)) Fail("Cannot set the permissions of", errno);
  // Synced before the rename: after a crash the name holds the old file or the whole
  // new one, never an empty or partly written one.
  else if (!SyncFile(fd_.Get())) Fail("Cannot write", errno);
  else if (!CloseChecked(fd_)) Fail("Cannot write", errno);
  else if (!RenamePath(temporary_, target_)) Fail("Cannot replace", errno);
  else committed_ = true;
  return failure_;
}

bool IsReadOnlyFile(const std::string& path) {
  const FileFacts facts = StatusOf(path);
  return facts.kind != FileKind::Missing && ((facts.mode & 0200) == 0 || !IsWritable(path));
}

ReplaceFailure ReplaceFileContents(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path, 0);
  replacement.Write(bytes);
  return replacement.Commit();
}

}  // namespace veltrum::platform
