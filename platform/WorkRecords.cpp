#include "platform/WorkRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

#include "platform/DataFile.h"
#include "platform/DirectoryReader.h"
#include "platform/BoundedWait.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/RandomLetters.h"
#include "platform/WriteTarget.h"

namespace veltrum::platform {
namespace {

constexpr std::string_view kRecordsFolder = "Veltrum3/work";
// A record is made under this prefix and takes its name once its maker holds its lock,
// so no reader takes a record whose maker is only starting for one whose maker ended.
constexpr std::string_view kUnlockedPrefix = ".new-";
constexpr std::size_t kRecordRandomLength = 8;
// A delete of a million entries writes some fifty megabytes; more is no record of ours.
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t(1) << 30;

std::optional<MadeId> MadeIdOf(int error, const FileStatus& status) {
  if (error != 0) {
    errno = error;
    return std::nullopt;
  }
  const std::int64_t born = status.hasCreated
                                ? status.createdSec * 1'000'000'000 + std::int64_t(status.createdNsec)
                                : -1;
  return MadeId{status.device, status.inode, born};
}

// The records folder, made (mode 0700) when `make`; only when this user owns it, no
// one else may write it and no other user's link leads there.
UniqueFd OpenRecordsFolder(bool make) {
  const std::string path = JoinPath(UserStateFolder(), kRecordsFolder);
  const WriteTarget place = OpenWriteTarget(path, make ? MissingFolders::Made : MissingFolders::Refused);
  if (!place.Found()) {
    errno = place.error != 0 ? place.error : EACCES;
    return UniqueFd();
  }
  if (make && ::mkdirat(place.folder.Get(), place.name.c_str(), 0700) != 0 && errno != EEXIST) return UniqueFd();
  UniqueFd folder = OpenPassageAt(place.folder.Get(), place.name);
  if (!folder) return folder;
  const FileFacts facts = StatusOfOpen(folder.Get());
  if (facts.owner != EffectiveUserId() || (facts.mode & 022) != 0) {
    errno = EPERM;
    return UniqueFd();
  }
  return folder;
}

// Blanks, line ends, control bytes and "%" are written as "%XX".
std::string Escaped(std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7f || c == '%') {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += c;
    }
  }
  return text;
}

std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    unsigned value = 0;
    if (field[i] == '%' && i + 2 < field.size() &&
        std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16).ptr == field.data() + i + 3) {
      text += static_cast<char>(value);
      i += 2;
    } else {
      text += field[i];
    }
  }
  return text;
}

// The whole lines of a record's text; a last line cut short by a kill is left out.
std::vector<RecordLine> LinesOf(std::string_view text) {
  std::vector<RecordLine> lines;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    const std::string_view line = text.substr(0, end);
    RecordLine fields;
    for (std::size_t start = 0;;) {
      const std::size_t blank = line.find(' ', start);
      fields.push_back(Unescaped(line.substr(start, blank - start)));
      if (blank == std::string_view::npos) break;
      start = blank + 1;
    }
    lines.push_back(std::move(fields));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The record `name` read, locked unless its maker still holds it; false when it is gone
// or no record.
bool ReadRecordAt(int folder, const std::string& name, ReadRecord& record, UniqueFd& held) {
  held = OpenForReadingAt(folder, name);
  if (!held) return false;
  record.running = !TryLock(held.Get(), LockKind::Exclusive);
  // Locked once its reader finished it: the name must still be this file.
  const FileFacts opened = StatusOfOpen(held.Get());
  const FileFacts named = LinkStatusAt(folder, name);
  if (opened.kind != FileKind::Regular || named.device != opened.device || named.inode != opened.inode) return false;
  DataFile file{std::move(held), opened.size, {}};
  std::string text;
  const DataFileFailure failure = ReadRestOf(file, text, kMaxRecordBytes);
  held = std::move(file.fd);
  if (failure != DataFileFailure::None) return false;
  record.name = name;
  record.lines = LinesOf(text);
  return true;
}

// A record its maker ended with before it took its name ("kind-PID-RANDOM") holds
// nothing; one whose maker still runs is about to be locked.
void RemoveUnlockedRecord(int folder, const std::string& name, std::string_view kind) {
  std::string_view rest = std::string_view(name).substr(kUnlockedPrefix.size() + kind.size() + 1);
  const std::optional<std::uint64_t> maker = RecordNumberOf(rest.substr(0, rest.find('-')));
  if (!maker || ProcessIsRunning(int(*maker))) return;
  const UniqueFd file = OpenForReadingAt(folder, name);
  if (file && TryLock(file.Get(), LockKind::Exclusive)) RemoveFileAt(folder, name);
}

}  // namespace

std::optional<MadeId> MadeIdOfOpen(int fd) {
  FileStatus status;
  const int error = StatOpen(fd, status);
  return MadeIdOf(error, status);
}

std::optional<MadeId> MadeIdAt(int folder, const std::string& name) {
  FileStatus status;
  const int error = StatAt(folder, name.c_str(), status);
  return MadeIdOf(error, status);
}

std::int64_t BirthClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool BornSince(const MadeId& made, std::int64_t moment) { return made.born >= 0 && made.born >= moment; }

std::string RecordNumber(std::uint64_t value) { return std::to_string(value); }

std::optional<std::uint64_t> RecordNumberOf(std::string_view field) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
  return value;
}

WorkRecord WorkRecord::Begin(std::string_view kind) {
  WorkRecord record;
  record.folder_ = OpenRecordsFolder(true);
  if (!record.folder_) return record;
  const std::string name = std::string(kind) + "-" + std::to_string(CurrentProcessId()) + "-" +
                           RandomLetters(kRecordRandomLength);
  const std::string unlocked = std::string(kUnlockedPrefix) + name;
  UniqueFd file = CreateNewFileAt(record.folder_.Get(), unlocked);
  if (!file) return record;
  if (!TryLock(file.Get(), LockKind::Exclusive) || !RenameAt(record.folder_.Get(), unlocked, name)) {
    const int error = errno;
    RemoveFileAt(record.folder_.Get(), unlocked);
    errno = error;
    return record;
  }
  record.name_ = name;
  record.file_ = std::move(file);
  return record;
}

bool WorkRecord::Add(std::initializer_list<std::string_view> fields) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  std::string line;
  for (const std::string_view field : fields) {
    if (!line.empty()) line += ' ';
    line += Escaped(field);
  }
  line += '\n';
  // One write: a line is in the record whole or, after a kill, not at all.
  return WriteAll(file_.Get(), line);
}

void WorkRecord::Finish() {
  if (!file_) return;
  RemoveFileAt(folder_.Get(), name_);  // before the lock ends with the descriptor
  file_.Reset();
}

int ForEachRecord(std::string_view kind, const std::function<void(ReadRecord&)>& visit) {
  const UniqueFd folder = OpenRecordsFolder(false);
  if (!folder) return errno;
  std::vector<std::string> names;
  const int error = ReadNamesIn(folder.Get(), names);
  const std::string prefix = std::string(kind) + "-";
  for (const std::string& name : names) {
    if (name.starts_with(std::string(kUnlockedPrefix) + prefix)) RemoveUnlockedRecord(folder.Get(), name, kind);
    if (!name.starts_with(prefix)) continue;
    ReadRecord record;
    UniqueFd held;
    if (!ReadRecordAt(folder.Get(), name, record, held)) continue;
    const int folderFd = folder.Get();
    if (!record.running) record.Finish = [folderFd, name] { RemoveFileAt(folderFd, name); };
    visit(record);
  }
  return error;
}

}  // namespace veltrum::platform
