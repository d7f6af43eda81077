#include "tests/support/FileContents.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace veltrum::testing {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
  throw std::runtime_error(std::string("cannot ") + what + " " + path.string() + ": " + std::strerror(errno));
}

// An open file, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OpenFile& operator=(OpenFile&&) = delete;
  int Fd() const { return fd_; }
  // Closes now, so a failure to close (the last write lost) is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Opens the file for a fresh content, with the mode a stream would give it.
OpenFile Create(const std::filesystem::path& path) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  OpenFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.Fd() < 0) Fail("create", path);
  return file;
}

void Finish(OpenFile& file, const std::filesystem::path& path) {
  if (!file.Close()) Fail("write", path);
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
  OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Fd() < 0) Fail("open", path);
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(file.Fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", path);
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  OpenFile file = Create(path);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(file.Fd(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail("write", path);
    done += static_cast<std::size_t>(put);
  }
  Finish(file, path);
}

void WriteFileOfSize(const std::filesystem::path& path, std::size_t size) { WriteFile(path, std::string(size, 'x')); }

void WriteSparseFile(const std::filesystem::path& path, std::uint64_t size) {
  OpenFile file = Create(path);
  if (::ftruncate(file.Fd(), static_cast<off_t>(size)) != 0) Fail("size", path);
  Finish(file, path);
}

}  // namespace veltrum::testing
