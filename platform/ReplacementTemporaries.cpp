#include "platform/ReplacementTemporaries.h"

#include <cerrno>
#include <random>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace veltrum::platform {
namespace {

constexpr std::string_view kPrefix = ".veltrum-";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxPidDigits = 10;
constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of the common file systems
constexpr std::string_view kRandomLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string RandomPart(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
  std::string part;
  for (std::size_t i = 0; i < kRandomLength; ++i) part += kRandomLetters[pick(random)];
  return part;
}

// Still the file that was judged abandoned: a regular file of this user, unlocked.
bool MayRemove(int folder, const std::string& name) {
  const FileFacts facts = LinkStatusAt(folder, name);
  if (facts.kind != FileKind::Regular || facts.owner != EffectiveUserId()) return false;
  const UniqueFd file = OpenForReadingAt(folder, name);
  if (!file) return false;
  const FileFacts opened = StatusOfOpen(file.Get());
  if (opened.device != facts.device || opened.inode != facts.inode) return false;
  return TryLock(file.Get(), LockKind::Exclusive);
}

}  // namespace

UniqueFd CreateReplacementTemporary(int folder, std::string_view targetName, std::string& name) {
  const std::string head = std::string(kPrefix) + std::to_string(CurrentProcessId()) + "-";
  const std::size_t room = kMaxNameBytes - head.size() - kRandomLength - 1;
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = head + RandomPart(random) + "." + std::string(targetName.substr(0, room));
    UniqueFd fd = CreateNewFileAt(folder, name);
    if (!fd && errno == EEXIST) continue;
    if (fd && !TryLock(fd.Get(), LockKind::Exclusive)) {
      // Cannot happen on a file nobody else has opened; without the lock the file
      // would look abandoned to another writer.
      const int error = errno;
      RemoveFileAt(folder, name);
      errno = error;
      return UniqueFd();
    }
    return fd;
  }
  return UniqueFd();
}

std::optional<int> WriterOfTemporary(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  std::size_t digits = 0;
  long long pid = 0;
  while (digits < name.size() && digits <= kMaxPidDigits && IsAsciiDigit(name[digits])) {
    pid = pid * 10 + (name[digits] - '0');
    ++digits;
  }
  if (digits == 0 || digits > kMaxPidDigits || pid <= 0 || pid > 0x7fffffff) return std::nullopt;
  name.remove_prefix(digits);
  if (name.size() < kRandomLength + 3 || name[0] != '-' || name[kRandomLength + 1] != '.') return std::nullopt;
  for (const char c : name.substr(1, kRandomLength)) {
    if (kRandomLetters.find(c) == std::string_view::npos) return std::nullopt;
  }
  return int(pid);
}

std::string KeptTemporaryName(std::string_view temporaryName, std::string_view targetName) {
  if (!WriterOfTemporary(temporaryName)) return {};
  const std::size_t randomAt = temporaryName.find('-', kPrefix.size()) + 1;
  const std::string_view random = temporaryName.substr(randomAt, kRandomLength);
  std::string kept(1, '.');
  kept.append(targetName.substr(0, kMaxNameBytes - kRandomLength - 2));
  kept += '.';
  kept.append(random);
  return kept;
}

void RemoveAbandonedTemporaries(int folder) {
  int error = 0;
  const UniqueFd listing = OpenFolderAt(folder, ".", error);
  if (!listing) return;  // a folder that may be written but not listed: nothing is judged
  std::vector<RawDirEntry> entries;
  std::string names;
  DirectoryReader reader;
  reader.ReadAll(listing.Get(), entries, names);
  for (const RawDirEntry& entry : entries) {
    const std::string name(entry.Name(names));
    const std::optional<int> writer = WriterOfTemporary(name);
    if (!writer || *writer == CurrentProcessId() || ProcessIsRunning(*writer)) continue;
    if (MayRemove(folder, name)) RemoveFileAt(folder, name);
  }
}

}  // namespace veltrum::platform
