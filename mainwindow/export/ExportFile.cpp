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

TExportFile::TExportFile(std::string target, std::size_t bufferSize)
    : target_(std::move(target)), bufferSize_(bufferSize) {
  if (target_.empty() || target_.back() == '/') {
    throw EExportError("Cannot create " + target_ + ": " + std::strerror(EISDIR));
  }
  const std::string folder = FolderOf(target_);
  const std::string name = target_.substr(folder.empty() ? 0 : target_.rfind('/') + 1);
  temporary_ = platform::JoinPath(folder.empty() ? "." : folder, "." + name + ".XXXXXX");
  fd_ = platform::CreateTemporaryFile(temporary_);
  if (!fd_) {
    const int error = errno;
    temporary_.clear();
    Fail("Cannot create", error);
  }
  // A new file gets the mode any file the user creates gets.
  platform::SetFileMode(fd_.Get(), 0666 & ~platform::ProcessUmask());
  buffer_.reserve(bufferSize_);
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
  if (!platform::RenamePath(temporary_, target_)) Fail("Cannot create", errno);
  committed_ = true;
}

}  // namespace veltrum::mainwindow::exports
