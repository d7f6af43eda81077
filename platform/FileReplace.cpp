#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>

#include "platform/DataFile.h"
#include "platform/Files.h"

namespace veltrum::platform {
namespace {

ReplaceFailure Failure(std::string_view action, const std::string& path, int error) {
  return ReplaceFailure{std::string(action), path, std::strerror(error)};
}

// Removes the temporary file unless it was renamed into place.
struct TemporaryGuard {
  const std::string& name;
  bool keep = false;
  ~TemporaryGuard() {
    if (!keep) RemoveFile(name);
  }
};

}  // namespace

ReplaceFailure ReplaceFileContents(const std::string& path, std::string_view bytes) {
  std::string target = path;
  if (LinkStatusOf(path).kind == FileKind::Link) {
    target = ResolvedPath(path);
    // A dangling link: its target does not exist and is made; realpath cannot name it.
    if (target.empty()) return ReplaceFailure{"Cannot replace", path, "the symbolic link cannot be resolved"};
  }
  const FileFacts old = StatusOf(target);
  if (old.kind != FileKind::Missing && old.kind != FileKind::Regular)
    return ReplaceFailure{"Cannot replace", target, std::string("it is ") + std::string(DescribeKind(old.kind))};
  const std::uint32_t mode = old.kind == FileKind::Regular ? old.mode : (0666 & ~ProcessUmask());

  std::string temporary = target + ".XXXXXX";
  UniqueFd fd = CreateTemporaryFile(temporary);
  if (!fd) return Failure("Cannot create a temporary file for", target, errno);
  TemporaryGuard guard{temporary};
  if (!WriteAll(fd.Get(), bytes)) return Failure("Cannot write", temporary, errno);
  if (!SetFileMode(fd.Get(), mode)) return Failure("Cannot set the permissions of", temporary, errno);
  if (!SyncFile(fd.Get())) return Failure("Cannot write", temporary, errno);
  if (!CloseChecked(fd)) return Failure("Cannot write", temporary, errno);
  if (!RenamePath(temporary, target)) return Failure("Cannot replace", target, errno);
  guard.keep = true;
  return {};
}

}  // namespace veltrum::platform
