#include "platform/WorkRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <span>

#include "platform/DataFile.h"
#include "platform/BoundedWait.h"
#include "platform/DebugLog.h"
#include "platform/DirectoryReader.h"
#include "platform/ErrorText.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/RandomLetters.h"
#include "platform/WriteTarget.h"
#include "platform/detail/FileSystemIdentity.h"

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

// One line of a record's text.
std::string LineOf(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (const std::string_view field : fields) {
    if (!line.empty()) line += ' ';
    line += Escaped(field);
  }
  line += '\n';
  return line;
}

// The whole lines of a record's text; a last line cut short (by a kill, or as it is
// written) is left out. `used`: the bytes of the whole lines.
std::vector<RecordLine> LinesOf(std::string_view text, std::size_t& used) {
  std::vector<RecordLine> lines;
  used = 0;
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
    used += end + 1;
  }
  return lines;
}

// The modification time in a file's status, in nanoseconds since 1970.
std::int64_t ModifiedAt(const FileFacts& facts) {
  return facts.modifiedSeconds * 1'000'000'000 + facts.modifiedNanoseconds;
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

std::optional<RecordedFileSystems::Noted> RecordedFileSystems::NotedBy(const RecordLine& line) {
  if (line.size() != 3 || line[0] != "filesystem") return std::nullopt;
  const std::optional<std::uint64_t> device = RecordNumberOf(line[1]);
  if (!device) return std::nullopt;
  return Noted{*device, line[2]};
}

RecordedFileSystems::RecordedFileSystems(const std::vector<RecordLine>& lines) {
  for (const RecordLine& line : lines) {
    if (std::optional<Noted> noted = NotedBy(line)) identities_.try_emplace(noted->device, std::move(noted->identity));
  }
}

bool RecordedFileSystems::Holds(int fd, std::uint64_t device) const {
  const auto noted = identities_.find(device);
  if (noted == identities_.end()) return StatusOfOpen(fd).device == device;
  return detail::FileSystemIdentity(fd) == noted->second;
}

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
  // One write: a line is in the record whole or, after a kill, not at all.
  return WriteAll(file_.Get(), LineOf(fields));
}

bool WorkRecord::NoteFileSystem(int fd) {
  const FileFacts facts = StatusOfOpen(fd);
  if (facts.kind == FileKind::Missing) return false;
  if (std::find(notedDevices_.begin(), notedDevices_.end(), facts.device) != notedDevices_.end()) return true;
  const std::string identity = detail::FileSystemIdentity(fd);
  if (!identity.empty() && !Add({"filesystem", RecordNumber(facts.device), identity})) return false;
  notedDevices_.push_back(facts.device);
  return true;
}

void WorkRecord::Finish() {
  if (!file_) return;
  RemoveFileAt(folder_.Get(), name_);  // before the lock ends with the descriptor
  file_.Reset();
}

bool ReadRecordIn(int folder, const std::string& name, ReadRecord& record) {
  UniqueFd held = OpenForReadingAt(folder, name);
  if (!held) return false;
  // Only a lock held elsewhere says that its maker still works; any other failure of
  // the try says nothing of it, and is told.
  int lockError = EINTR;
  while (lockError == EINTR) lockError = TryLock(held.Get(), LockKind::Exclusive) ? 0 : errno;
  record.running = lockError != 0;
  record.lockError = lockError == EWOULDBLOCK ? 0 : lockError;
  if (record.lockError != 0) {
    DebugLog("Work record " + name + ": its lock could not be tried (" + ErrorText(lockError) +
             "): whether its maker still works is not known, and what it tells of is left");
  }
  // Locked once its reader finished it: the name must still be this file.
  const FileFacts opened = StatusOfOpen(held.Get());
  const FileFacts named = LinkStatusAt(folder, name);
  if (opened.kind != FileKind::Regular || named.device != opened.device || named.inode != opened.inode) return false;
  record.name = name;
  if (record.running) return true;
  DataFile file{std::move(held), opened.size, {}};
  std::string text;
  if (ReadRestOf(file, text, kMaxRecordBytes) != DataFileFailure::None) return false;
  std::size_t used = 0;
  record.lines = LinesOf(text, used);
  record.folder_ = folder;
  record.held_ = std::move(file.fd);
  return true;
}

std::string WorkRecordPath(const std::string& name) { return JoinPath(JoinPath(UserStateFolder(), kRecordsFolder), name); }

void ReadRecord::Finish() {
  if (running || !held_) return;
  RemoveFileAt(folder_, name);  // before the lock ends with the descriptor
  held_.Reset();
}

bool ReadRecord::Add(std::initializer_list<std::string_view> fields) {
  if (running || !held_) {
    errno = EBADF;
    return false;
  }
  // The record read, not a file put under its name since (only a holder of its lock
  // removes it).
  const UniqueFd file(::openat(folder_, name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (!file) return false;
  if (StatusOfOpen(file.Get()).inode != StatusOfOpen(held_.Get()).inode) {
    errno = ESTALE;
    return false;
  }
  return WriteAll(file.Get(), LineOf(fields));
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
    if (ReadRecordIn(folder.Get(), name, record)) visit(record);
  }
  return error;
}

bool OthersAtWork(std::string_view kind, std::initializer_list<std::string_view> besides) {
  const UniqueFd folder = OpenRecordsFolder(false);
  if (!folder) return false;
  std::vector<std::string> names;
  ReadNamesIn(folder.Get(), names);
  const std::string prefix = std::string(kind) + "-";
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    if (!name.starts_with(prefix) || std::find(besides.begin(), besides.end(), name) != besides.end()) return false;
    const UniqueFd file = OpenForReadingAt(folder.Get(), name);
    return file && !TryLock(file.Get(), LockKind::Shared) && errno == EWOULDBLOCK;
  });
}

RecordFollower::RecordFollower(std::string_view kind) : prefix_(std::string(kind) + "-") {}

void RecordFollower::ReadOn(const std::string& name, Followed& followed, const Visit& visit) {
  const FileFacts facts = StatusOfOpen(followed.file.Get());
  if (facts.size <= followed.readTo || facts.size > kMaxRecordBytes) return;
  std::string text(std::size_t(facts.size - followed.readTo), '\0');
  const std::optional<std::size_t> got =
      ReadAt(followed.file.Get(), std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()), followed.readTo);
  if (!got) return;
  text.resize(*got);
  std::size_t used = 0;
  const std::vector<RecordLine> lines = LinesOf(text, used);
  followed.readTo += used;
  if (!lines.empty()) visit(name, lines);
}

int RecordFollower::Update(std::string_view own, const Visit& visit) {
  // A records folder that could not be had stays so for this run, unless its own record
  // was made there since: a walk to it costs more than a look in it.
  if (!folder_ && openTriedFor_ != own) {
    folder_ = OpenRecordsFolder(false);
    openError_ = folder_ ? 0 : errno;
    openTriedFor_ = std::string(own);
  }
  if (!folder_) return openError_;
  // The folder is listed again only when its entries may have changed since. A change
  // stamps the folder's modification time with the clock file systems use, which was
  // read before the last listing: once that time is below the clock's, a change after
  // the listing cannot leave it as it was.
  if (const std::int64_t modified = ModifiedAt(StatusOfOpen(folder_.Get()));
      !listed_ || modified != listedModified_ || modified >= listedClock_) {
    listed_ = false;
    listedClock_ = BirthClockNow();
    names_.clear();
    if (const int error = ReadNamesIn(folder_.Get(), names_); error != 0) return error;
    std::erase_if(names_, [this](const std::string& name) { return !name.starts_with(prefix_); });
    listedModified_ = ModifiedAt(StatusOfOpen(folder_.Get()));
    listed_ = true;
  }
  for (const std::string& name : names_) {
    if (name == own) continue;
    const FileFacts facts = LinkStatusAt(folder_.Get(), name);
    if (facts.kind != FileKind::Regular || facts.size > kMaxRecordBytes) continue;
    Followed& followed = followed_[name];
    if (followed.file && followed.device == facts.device && followed.inode == facts.inode) continue;
    UniqueFd file = OpenForReadingAt(folder_.Get(), name);
    const FileFacts opened = file ? StatusOfOpen(file.Get()) : FileFacts{};
    if (!file || opened.inode != facts.inode || opened.device != facts.device) continue;
    followed = {facts.device, facts.inode, 0, std::move(file)};
  }
  // Read through the descriptors held: a record whose maker ended and removed it since
  // is read to its end all the same, and then let go.
  for (auto it = followed_.begin(); it != followed_.end();) {
    Followed& followed = it->second;
    const bool listed = std::find(names_.begin(), names_.end(), it->first) != names_.end();
    if (followed.file) ReadOn(it->first, followed, visit);
    it = listed || !followed.file ? std::next(it) : followed_.erase(it);
  }
  return 0;
}

}  // namespace veltrum::platform
