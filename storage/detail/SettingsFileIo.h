// Reading and replacing a whole settings file. A write goes to a temporary file in the
// same folder that is then renamed over the target, so an interrupted or failed write
// never leaves a truncated settings file behind. Failures raise EVLAppStorageError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrum::storage::detail {

// Settings files are small; anything larger is not one and is refused unread.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t(64) << 20;

// The file's bytes; empty optional when it does not exist. A path that is not a
// regular file (a FIFO, a device node), is larger than the bound or leads through
// another user's symbolic link is refused.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file (following a symbolic link to its target, which must be a regular
// file). An existing file keeps
// its permission bits; a new one gets 0666 less the umask.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Last modification time as a day count since 1899-12-30 UTC; empty when unknown.
std::optional<double> FileAgeDays(const std::string& path);

}  // namespace veltrum::storage::detail
