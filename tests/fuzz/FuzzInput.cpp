#include "tests/fuzz/FuzzInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/TempFolder.h"

namespace veltrum::fuzz {
namespace {

void WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, off_t(at + done));
    if (put <= 0) std::abort();  // the harness itself failed: not a finding
    done += std::size_t(put);
  }
}

}  // namespace

const std::string& FuzzFolder() {
  static const testing::TempFolder folder(testing::TempFolder::Backing::Memory);
  return folder.Path();
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  const std::string path = FuzzFolder() + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  WriteAt(fd, data, size, at);
  ::close(fd);
  return path;
}

void AddToInput(const std::string& path, const std::uint8_t* data, std::size_t size, std::uint64_t at) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  WriteAt(fd, data, size, at);
  ::close(fd);
}

}  // namespace veltrum::fuzz
