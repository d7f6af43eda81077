#include "platform/replacement/ReplacementTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/DirectoryReader.h"
#include "platform/BoundedWait.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/pure/MessageText.h"
#include "platform/Process.h"
#include "platform/RandomLetters.h"
#include "platform/pure/ShownInput.h"
#include "platform/WorkRecords.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {
namespace {

constexpr char kTemporaryRecordKind[] = "temporary";
constexpr std::string_view kPrefix = ".veltrum-";
constexpr std::string_view kWholePrefix = ".veltrum-whole-";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxPidDigits = 10;
constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of the common file systems

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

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

// A temporary file's record: the identity of the folder's file system
// (platform/WorkRecords.h), before the file is made its folder, name and the moment,
//   temporary FOLDER-DEVICE FOLDER-INODE NAME MADE-AFTER
// (again for each name tried), and once it is made, which file it is:
//   made DEVICE INODE BORN         (BORN "none" where the file system keeps none)
struct RecordedTemporary {
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
  std::string name;
  std::int64_t madeAfter = 0;
  std::optional<MadeId> file;

  // The folder's entry `entry`, now `now`, is the recorded file, its device numbered as
  // `device` says.
  bool Names(const std::string& entry, const MadeId& now, const RecordedDevice& device) const {
    if (!file) return entry == name && BornSince(now, madeAfter);
    return now == MadeId{device.Now(file->device), file->inode, file->born};
  }
};

std::optional<RecordedTemporary> TemporaryOf(const std::vector<RecordLine>& lines) {
  std::optional<RecordedTemporary> recorded;
  for (const RecordLine& line : lines) {
    if (line.size() == 5 && line[0] == "temporary") {
      const std::optional<std::uint64_t> device = RecordNumberOf(line[1]);
      const std::optional<std::uint64_t> inode = RecordNumberOf(line[2]);
      const std::optional<std::uint64_t> after = RecordNumberOf(line[4]);
      if (!device || !inode || !after) return std::nullopt;
      recorded = RecordedTemporary{*device, *inode, line[3], std::int64_t(*after), std::nullopt};
    } else if (recorded && line.size() == 4 && line[0] == "made") {
      const std::optional<std::uint64_t> device = RecordNumberOf(line[1]);
      const std::optional<std::uint64_t> inode = RecordNumberOf(line[2]);
      const std::optional<std::uint64_t> born = RecordNumberOf(line[3]);
      if (!device || !inode || (!born && line[3] != "none")) return std::nullopt;
      recorded->file = MadeId{*device, *inode, born ? std::int64_t(*born) : -1};
    }
  }
  return recorded;
}

// Calls `take` for each file of the folder, under one of the program's names, that the
// record of a writer that ended names; such a record whose file is no longer here
// under such a name is done with.
void ForEachRecordedLeftover(int folder,
                             const std::function<void(const std::string& name, ReadRecord& record)>& take) {
  std::vector<std::string> names;
  ReadNamesIn(folder, names);  // a folder that may be written but not listed: nothing is judged
  std::vector<std::pair<std::string, MadeId>> ours;
  for (const std::string& name : names) {
    if (!ParseOwnName(name, kPrefix) && !ParseOwnName(name, kWholePrefix)) continue;
    if (const std::optional<MadeId> made = MadeIdAt(folder, name)) ours.emplace_back(name, *made);
  }
  const FileFacts here = StatusOfOpen(folder);
  ForEachRecord(kTemporaryRecordKind, [&](ReadRecord& record) {
    if (record.running) return;
    const std::optional<RecordedTemporary> recorded = TemporaryOf(record.lines);
    if (!recorded) return record.Finish();  // its writer ended before it recorded anything
    // Its drive may be back under another device number.
    if (recorded->folderInode != here.inode) return;
    if (!RecordedFileSystems(record.lines).Holds(folder, recorded->folderDevice)) return;
    const RecordedDevice device{recorded->folderDevice, here.device};
    const auto found = std::find_if(ours.begin(), ours.end(), [&](const auto& entry) {
      return recorded->Names(entry.first, entry.second, device);
    });
    if (found == ours.end()) return record.Finish();
    take(found->first, record);
  });
}

}  // namespace

UniqueFd CreateReplacementTemporary(int folder, std::string_view targetName, std::string& name,
                                    WorkRecord& record) {
  const std::string pid = std::to_string(CurrentProcessId());
  // Room for the target's name in the longer whole copy's name too, so both carry the
  // same part of it.
  const std::size_t room = kMaxNameBytes - kWholePrefix.size() - pid.size() - kRandomLength - 2;
  record = WorkRecord::Begin(kTemporaryRecordKind);  // none where it cannot be kept: the file then proves nothing
  record.NoteFileSystem(folder);
  const FileFacts where = StatusOfOpen(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ComposeOwnName(kPrefix, CurrentProcessId(), RandomLetters(kRandomLength), targetName.substr(0, room));
    record.Add({"temporary", RecordNumber(where.device), RecordNumber(where.inode), name,
                RecordNumber(std::uint64_t(BirthClockNow()))});
    UniqueFd fd = CreateNewFileAt(folder, name);
    if (!fd && errno == EEXIST) continue;
    if (fd && !TryLock(fd.Get(), LockKind::Exclusive)) {
      // Cannot happen on a file nobody else has opened; without the lock the file
      // would look abandoned to another writer.
      const int error = errno;
      RemoveFileAt(folder, name);
      errno = error;
      fd.Reset();
    }
    if (!fd) break;
    if (const std::optional<MadeId> made = MadeIdOfOpen(fd.Get())) {
      record.Add({"made", RecordNumber(made->device), RecordNumber(made->inode),
                  made->born < 0 ? "none" : RecordNumber(std::uint64_t(made->born))});
    }
    return fd;
  }
  const int error = errno;
  record.Finish();
  errno = error;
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
  ForEachRecordedLeftover(folder, [folder](const std::string& name, ReadRecord& record) {
    const std::optional<int> writer = WriterOfTemporary(name);
    if (!writer || *writer == CurrentProcessId() || ProcessIsRunning(*writer)) return;
    if (IsLeftBehind(folder, name) && RemoveFileAt(folder, name)) record.Finish();
  });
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
  const int folder = place.folder.Get();
  ForEachRecordedLeftover(folder, [&](const std::string& name, ReadRecord&) {
    const std::optional<OwnName> parts = ParseOwnName(name, kWholePrefix);
    if (!parts || !IsLeftBehind(folder, name)) return;
    left.push_back({place.folderPath + std::string(parts->target), place.folderPath + name});
  });
  return left;
}

}  // namespace veltrum::platform
