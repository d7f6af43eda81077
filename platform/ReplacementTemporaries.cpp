#include "platform/ReplacementTemporaries.h"

#include <cerrno>
#include <random>

#include "platform/DirectoryReader.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/MessageText.h"
#include "platform/Process.h"
#include "platform/ShownInput.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {
namespace {

constexpr std::string_view kPrefix = ".veltrum-";
constexpr std::string_view kWholePrefix = ".veltrum-whole-";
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

// The parts of one of the program's own names: PREFIX PID "-" RANDOM "." TARGET.
struct OwnName {
  int writer = 0;
  std::string_view random;
  std::string_view target;
};

// Only what the program writes: the process id as the system writes it (no sign, no
// leading zero), six letters of the random alphabet, a target name.
std::optional<OwnName> ParseOwnName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  std::size_t digits = 0;
  long long pid = 0;
  while (digits < name.size() && digits <= kMaxPidDigits && IsAsciiDigit(name[digits])) {
    pid = pid * 10 + (name[digits] - '0');
    ++digits;
  }
  if (digits == 0 || digits > kMaxPidDigits || name[0] == '0' || pid > 0x7fffffff) return std::nullopt;
  name.remove_prefix(digits);
  if (name.size() < kRandomLength + 3 || name[0] != '-' || name[kRandomLength + 1] != '.') return std::nullopt;
  const std::string_view random = name.substr(1, kRandomLength);
  for (const char c : random) {
    if (kRandomLetters.find(c) == std::string_view::npos) return std::nullopt;
  }
  return OwnName{int(pid), random, name.substr(kRandomLength + 2)};
}

std::string ComposeOwnName(std::string_view prefix, int writer, std::string_view random, std::string_view target) {
  std::string name(prefix);
  name += std::to_string(writer) + "-";
  name.append(random);
  name += '.';
  name.append(target);
  return name;
}

// A file a writer of this user left: a regular file of this user whose lock is free
// (a running writer holds it, even in this process).
bool IsLeftBehind(int folder, const std::string& name) {
  const FileFacts facts = LinkStatusAt(folder, name);
  if (facts.kind != FileKind::Regular || facts.owner != EffectiveUserId()) return false;
  const UniqueFd file = OpenForReadingAt(folder, name);
  if (!file) return false;
  const FileFacts opened = StatusOfOpen(file.Get());
  if (opened.device != facts.device || opened.inode != facts.inode) return false;
  return TryLock(file.Get(), LockKind::Exclusive);
}

std::vector<std::string> NamesIn(int folder) {
  int error = 0;
  std::vector<std::string> names;
  const UniqueFd listing = OpenFolderAt(folder, ".", error);
  if (!listing) return names;  // a folder that may be written but not listed: nothing is judged
  std::vector<RawDirEntry> entries;
  std::string text;
  DirectoryReader reader;
  reader.ReadAll(listing.Get(), entries, text);
  names.reserve(entries.size());
  for (const RawDirEntry& entry : entries) names.emplace_back(entry.Name(text));
  return names;
}

}  // namespace

UniqueFd CreateReplacementTemporary(int folder, std::string_view targetName, std::string& name) {
  const std::string pid = std::to_string(CurrentProcessId());
  // Room for the target's name in the longer whole copy's name too, so both carry the
  // same part of it.
  const std::size_t room = kMaxNameBytes - kWholePrefix.size() - pid.size() - kRandomLength - 2;
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ComposeOwnName(kPrefix, CurrentProcessId(), RandomPart(random), targetName.substr(0, room));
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
  const std::optional<OwnName> parts = ParseOwnName(name, kPrefix);
  if (!parts) return std::nullopt;
  return parts->writer;
}

std::string WholeCopyName(std::string_view temporaryName) {
  const std::optional<OwnName> parts = ParseOwnName(temporaryName, kPrefix);
  if (!parts) return {};
  return ComposeOwnName(kWholePrefix, parts->writer, parts->random, parts->target);
}

std::string KeptTemporaryName(std::string_view temporaryName, std::string_view targetName) {
  std::optional<OwnName> parts = ParseOwnName(temporaryName, kPrefix);
  if (!parts) parts = ParseOwnName(temporaryName, kWholePrefix);
  if (!parts) return {};
  std::string kept(1, '.');
  kept.append(targetName.substr(0, kMaxNameBytes - kRandomLength - 2));
  kept += '.';
  kept.append(parts->random);
  return kept;
}

void RemoveAbandonedTemporaries(int folder) {
  for (const std::string& name : NamesIn(folder)) {
    const std::optional<int> writer = WriterOfTemporary(name);
    if (!writer || *writer == CurrentProcessId() || ProcessIsRunning(*writer)) continue;
    if (IsLeftBehind(folder, name)) RemoveFileAt(folder, name);
  }
}

TMessageText LeftWholeCopy::Text() const {
  return Said("The write of %1 was cut short; its whole new content is kept in %2")
      .Text(ShownInput(target))
      .Text(ShownInput(copy));
}

std::vector<LeftWholeCopy> WholeCopiesLeftBeside(const std::string& path) {
  std::vector<LeftWholeCopy> left;
  const WriteTarget place = OpenWriteTarget(path);
  if (!place.Found()) return left;
  for (const std::string& name : NamesIn(place.folder.Get())) {
    const std::optional<OwnName> parts = ParseOwnName(name, kWholePrefix);
    if (!parts || !IsLeftBehind(place.folder.Get(), name)) continue;
    left.push_back({place.folderPath + std::string(parts->target), place.folderPath + name});
  }
  return left;
}

}  // namespace veltrum::platform
