// POSIX file access of the settings store: whole-file reads and atomic replacement.
#include "storage/detail/SettingsFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "storage/utils/Exceptions.h"

namespace veltrum::storage::detail {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the result, since close can report a failed write.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

[[noreturn]] void Fail(std::string_view action, const std::string& path, int error) {
  std::string message(action);
  message += " \"" + path + "\": " + std::strerror(error);
  throw EVLAppStorageError(message);
}

mode_t DefaultFileMode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      mask = mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
      break;
    }
  }
  return 0666 & ~mask;
}

std::string ResolveLink(const std::string& path) {
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("Cannot open", path, errno);
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path, errno);
    }
    if (got == 0) break;
    bytes.append(buffer, size_t(got));
  }
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLink(path);
  struct stat old{};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  const mode_t mode = exists ? (old.st_mode & 07777) : DefaultFileMode();

  std::string temp = target + ".XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (fd.Get() < 0) Fail("Cannot create a temporary file for", target, errno);
  struct TempGuard {
    const std::string& name;
    bool keep = false;
    ~TempGuard() {
      if (!keep) ::unlink(name.c_str());
    }
  } guard{temp};

  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", temp, errno);
    }
    done += size_t(put);
  }
  if (::fchmod(fd.Get(), mode) != 0) Fail("Cannot set the permissions of", temp, errno);
  if (::fsync(fd.Get()) != 0) Fail("Cannot write", temp, errno);
  if (fd.Close() != 0) Fail("Cannot write", temp, errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) Fail("Cannot replace", target, errno);
  guard.keep = true;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

std::optional<double> FileAgeDays(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a day count
  const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) * 1e-9;
  return kUnixEpochDays + seconds / 86400.0;
}

}  // namespace veltrum::storage::detail
