#include "platform/ReplacementTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/DirectoryReader.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/RandomLetters.h"
#include "platform/SeenPath.h"
#include "platform/ShownInput.h"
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

// A temporary file's record: "temporary FOLDER-DEVICE FOLDER-INODE DEVICE INODE BORN",
// BORN "none" where the file system keeps no birth time.
struct RecordedTemporary {
  FileId folder;
  MadeId file;
};

std::optional<RecordedTemporary> TemporaryOf(const std::vector<RecordLine>& lines) {
  if (lines.size() != 1 || lines[0].size() != 6 || lines[0][0] != "temporary") return std::nullopt;
  const RecordLine& line = lines[0];
  const std::optional<std::uint64_t> numbers[] = {RecordNumberOf(line[1]), RecordNumberOf(line[2]),
                                                  RecordNumberOf(line[3]), RecordNumberOf(line[4])};
  const std::optional<std::uint64_t> born = RecordNumberOf(line[5]);
  if (!numbers[0] || !numbers[1] || !numbers[2] || !numbers[3] || (!born && line[5] != "none")) return std::nullopt;
  return RecordedTemporary{{*numbers[0], *numbers[1]}, {*numbers[2], *numbers[3], born ? std::int64_t(*born) : -1}};
}

// The temporary file `file` just made in `folder`, recorded; an empty record where
// none can be kept (the file is then never taken for the program's once left).
WorkRecord RecordTemporary(int folder, int file) {
  WorkRecord record = WorkRecord::Begin(kTemporaryRecordKind);
  const FileFacts where = StatusOfOpen(folder);
  const std::optional<MadeId> made = MadeIdOfOpen(file);
  if (!record.Valid() || !made ||
      !record.Add({"temporary", RecordNumber(where.device), RecordNumber(where.inode), RecordNumber(made->device),
                   RecordNumber(made->inode), made->born < 0 ? "none" : RecordNumber(std::uint64_t(made->born))})) {
    record.Finish();
    return WorkRecord();
  }
  return record;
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
    if (recorded->folder != FileId{here.device, here.inode}) return;
    const auto found = std::find_if(ours.begin(), ours.end(), [&](const auto& entry) {
      return entry.second == recorded->file;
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
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ComposeOwnName(kPrefix, CurrentProcessId(), RandomLetters(kRandomLength), targetName.substr(0, room));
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
    if (fd) record = RecordTemporary(folder, fd.Get());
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
  ForEachRecordedLeftover(folder, [folder](const std::string& name, ReadRecord& record) {
    const std::optional<int> writer = WriterOfTemporary(name);
    if (!writer || *writer == CurrentProcessId() || ProcessIsRunning(*writer)) return;
    if (IsLeftBehind(folder, name) && RemoveFileAt(folder, name)) record.Finish();
  });
}

std::string LeftWholeCopy::Text() const {
  return "The write of " + ShownInput(target) + " was cut short; its whole new content is kept in " + ShownInput(copy);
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
