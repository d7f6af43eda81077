// Files read as data (CSV exports, dumps, settings, the registry file, catalogues,
// the upcase table): opened only when they are regular files. A FIFO, socket or device
// node planted where a data file should be is refused, never read or waited on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

enum class DataFileFailure {
  None,
  Missing,     // no such file
  NotRegular,  // a folder, FIFO, socket or device node
  TooLarge,    // larger than the caller's bound
  Open,        // open or status failed; errno holds the reason
  Read,        // a read failed; errno holds the reason
  ForeignLink, // reached through another user's symbolic link (LinksFollowed::Trusted)
};

// The symbolic links a read follows: any (a file the user named), or only those a write
// follows, the user's own and root's (WriteTarget.h), for files in a place another user
// may hold (the settings, the registry file).
enum class LinksFollowed { Any, Trusted };

// The failure as a message, for a message naming the file ("is not a regular file").
TMessageText DataFileFailureReason(DataFileFailure failure, int error);
// The same in English, for the debug log.
std::string DescribeDataFileFailure(DataFileFailure failure, int error);

struct DataFile {
  UniqueFd fd;
  std::uint64_t size = 0;
  // With DataFileFailure::ForeignLink: the link and its owner (WriteTarget.h).
  TMessageText refusal;
};

// Opens a regular file for reading. The open does not block on a FIFO, and the status
// is taken from the opened descriptor, so a file swapped in between is caught too.
DataFileFailure OpenDataFile(const std::string& path, DataFile& file, LinksFollowed links = LinksFollowed::Any);

// Reads the rest of an opened data file, at most maxBytes bytes in all, into bytes.
DataFileFailure ReadRestOf(DataFile& file, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX);

// Reads a whole regular file of at most maxBytes bytes into bytes.
DataFileFailure ReadDataFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes = UINT64_MAX,
                             LinksFollowed links = LinksFollowed::Any);

// Reads up to target.size() bytes at offset, retrying short reads and EINTR; the count
// read (less at the end of the file), or nothing on an error (errno set).
std::optional<std::size_t> ReadAt(int fd, std::span<std::uint8_t> target, std::uint64_t offset);

// Reads up to target.size() bytes from the current position; 0 at the end of the file.
std::optional<std::size_t> ReadSome(int fd, std::span<char> target);

// Writes every byte, retrying short writes and EINTR; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace veltrum::platform
