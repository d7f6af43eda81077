#include "mainwindow/export/ExportFile.h"

#include <cerrno>
#include <cstring>

#include "mainwindow/export/ExportError.h"
#include "platform/DataFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"

namespace veltrum::mainwindow::exports {

std::string FolderOf(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}

void MakeFolderOf(std::string_view fileName) {
  const std::string folder = FolderOf(fileName);
  if (!folder.empty()) platform::MakeFolders(folder);
}

namespace {

// The target "-" names standard output.
constexpr std::string_view kStandardOutput = "-";

bool IsStream(platform::FileKind kind) {
  return kind == platform::FileKind::CharacterDevice || kind == platform::FileKind::Fifo;
}

}  // namespace

TExportFile::TExportFile(std::string target, std::size_t bufferSize)
    : target_(std::move(target)), path_(target_), bufferSize_(bufferSize) {
  buffer_.reserve(bufferSize_);
  if (target_ == kStandardOutput) {
    OpenStream(platform::DuplicateStandardOutput());
    return;
  }
  if (target_.empty() || target_.back() == '/') {
    throw EExportError("Cannot create " + target_ + ": " + std::strerror(EISDIR));
  }
  // Only a regular file is replaced: a name that is a symbolic link is written through
  // to the regular file it names; a folder, block device or socket is refused, never
  // renamed over. A character device or FIFO is written into as a stream.
  std::uint32_t mode = 0666 & ~platform::ProcessUmask();
  const platform::FileFacts existing = platform::LinkStatusOf(target_);
  if (IsStream(existing.kind)) {
    OpenStream(platform::OpenStreamTarget(target_));
    return;
  }
  if (existing.kind == platform::FileKind::Link) {
    const std::string resolved = platform::ResolvedPath(target_);
    const platform::FileFacts linked = platform::StatusOf(resolved);
    if (!resolved.empty() && IsStream(linked.kind)) {
      OpenStream(platform::OpenStreamTarget(resolved));
      return;
    }
    if (resolved.empty() || linked.kind != platform::FileKind::Regular) {
      throw EExportError("Cannot create " + target_ + ": it is no link to a regular file");
    }
    path_ = resolved;
    mode = linked.mode;
  } else if (existing.kind == platform::FileKind::Regular) {
    mode = existing.mode;
  } else if (existing.kind != platform::FileKind::Missing) {
    throw EExportError("Cannot create " + target_ + ": it is " + std::string(platform::DescribeKind(existing.kind)));
  }
  const std::string folder = FolderOf(path_);
  const std::string name = path_.substr(folder.empty() ? 0 : path_.rfind('/') + 1);
  temporary_ = platform::JoinPath(folder.empty() ? "." : folder, "." + name + ".XXXXXX");
  fd_ = platform::CreateTemporaryFile(temporary_);
  if (!fd_) {
    const int error = errno;
    temporary_.clear();
    Fail("Cannot create", error);
  }
  // A new file gets the mode any file the user creates gets; a replaced one keeps its own.
  platform::SetFileMode(fd_.Get(), mode);
}

void TExportFile::OpenStream(platform::UniqueFd fd) {
  if (!fd) Fail("Cannot create", errno);
  fd_ = std::move(fd);
  stream_ = true;
}

TExportFile::~TExportFile() {
  if (!committed_ && !temporary_.empty()) platform::RemoveFile(temporary_);
}

void TExportFile::Fail(const char* action, int error) const {
  throw EExportError(std::string(action) + " " + target_ + ": " + std::strerror(error));
}

void TExportFile::Flush() {
  if (buffer_.empty()) return;
  if (!platform::WriteAll(fd_.Get(), buffer_)) Fail("Cannot write", errno);
  buffer_.clear();
}

void TExportFile::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > bufferSize_) Flush();
  if (bytes.size() >= bufferSize_) {
    if (!platform::WriteAll(fd_.Get(), bytes)) Fail("Cannot write", errno);
    return;
  }
  buffer_.append(bytes);
}

void TExportFile::Commit() {
  Flush();
  if (!platform::CloseChecked(fd_)) Fail("Cannot write", errno);
  if (!stream_ && !platform::RenamePath(temporary_, path_)) Fail("Cannot create", errno);
  committed_ = true;
}

}  // namespace veltrum::mainwindow::exports
