#include "platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {

TMessageText DataFileFailureReason(DataFileFailure failure, int error) {
  switch (failure) {
    case DataFileFailure::None:
      return {};
    case DataFileFailure::Missing:
      return Said("does not exist");
    case DataFileFailure::NotRegular:
      return Said("is not a regular file");
    case DataFileFailure::TooLarge:
      return Said("is too large");
    case DataFileFailure::ForeignLink:
      return Said("is reached through another user's symbolic link, which is not followed");
    case DataFileFailure::Open:
    case DataFileFailure::Read:
      break;
  }
  return ErrorReason(error);
}

std::string DescribeDataFileFailure(DataFileFailure failure, int error) {
  return DataFileFailureReason(failure, error).English();
}

namespace {

// Opens without waiting on a FIFO; the walk of a write when only trusted links count.
DataFileFailure OpenForReading(const std::string& path, LinksFollowed links, UniqueFd& fd, TMessageText& refusal) {
  if (links == LinksFollowed::Any) {
    fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  } else {
    const WriteTarget place = OpenWriteTarget(path);
    if (!place.foreignLink.empty()) {
      refusal = place.RefusalMessage();
      return DataFileFailure::ForeignLink;
    }
    if (place.danglingLink) return DataFileFailure::Missing;
    if (!place.Found()) {
      errno = place.error;
      return errno == ENOENT ? DataFileFailure::Missing : DataFileFailure::Open;
    }
    fd = OpenForReadingAt(place.folder.Get(), place.name);
  }
  if (!fd) return errno == ENOENT ? DataFileFailure::Missing : DataFileFailure::Open;
  return DataFileFailure::None;
}

}  // namespace

DataFileFailure OpenDataFile(const std::string& path, DataFile& file, LinksFollowed links) {
  UniqueFd fd;
  if (const DataFileFailure failure = OpenForReading(path, links, fd, file.refusal); failure != DataFileFailure::None)
    return failure;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return DataFileFailure::Open;
  if (!S_ISREG(info.st_mode)) return DataFileFailure::NotRegular;
  // Regular files ignore O_NONBLOCK; cleared anyway so later reads behave as usual.
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  file.fd = std::move(fd);
  file.size = std::uint64_t(info.st_size);
  return DataFileFailure::None;
}

DataFileFailure ReadDataFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes,
                             LinksFollowed links) {
  DataFile file;
  if (const DataFileFailure failure = OpenDataFile(path, file, links); failure != DataFileFailure::None)
    return failure;
  return ReadRestOf(file, bytes, maxBytes);
}

DataFileFailure ReadRestOf(DataFile& file, std::string& bytes, std::uint64_t maxBytes) {
  if (file.size > maxBytes) return DataFileFailure::TooLarge;
  bytes.clear();
  bytes.reserve(std::size_t(file.size));
  char buffer[65536];
  for (;;) {
    const auto got = ReadSome(file.fd.Get(), buffer);
    if (!got) return DataFileFailure::Read;
    if (*got == 0) return DataFileFailure::None;
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + *got > maxBytes) return DataFileFailure::TooLarge;
    bytes.append(buffer, *got);
  }
}

std::optional<std::size_t> ReadAt(int fd, std::span<std::uint8_t> target, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < target.size()) {
    const ssize_t got = ::pread(fd, target.data() + done, target.size() - done, off_t(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    done += std::size_t(got);
  }
  return done;
}

std::optional<std::size_t> ReadSome(int fd, std::span<char> target) {
  for (;;) {
    const ssize_t got = ::read(fd, target.data(), target.size());
    if (got >= 0) return std::size_t(got);
    if (errno != EINTR) return std::nullopt;
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += std::size_t(put);
  }
  return true;
}

}  // namespace veltrum::platform
