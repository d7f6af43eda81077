// Records of what the program makes for its own work in folders other users may write
// (a folder a delete sets entries aside in, a Trash information file, a temporary file
// beside a file it replaces), kept where only the user can write: the folder
// $XDG_STATE_HOME/Veltrum3/work ($HOME/.local/state/... by default), used only when it
// is the user's own, no other user may write it, and no other user's link leads there.
//
// A name, an owner or a place never proves by itself that something is the program's:
// whoever owns a folder may rename anything in it to any name, the user's own files
// included. What a record names, and what the disk still shows as recorded (the device
// and inode, and the birth time where the file system keeps one, or a mark the program
// made inside), is the program's own, and nothing else is.
//
// One record file per piece of work. Its maker holds it locked while it works, so a
// record whose lock is free was left by a run that ended, finished or killed; whoever
// takes that lock finishes what the record tells (platform/removal/InterruptedWork.h). Lines
// are appended one at a time; a kill leaves at worst a last line cut short, which is
// not read.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Which file or folder the program made, as a record keeps it.
struct MadeId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // Nanoseconds since 1970 of its birth; -1 where the file system keeps no birth time.
  std::int64_t born = -1;

  bool operator==(const MadeId&) const = default;
};

// Of an open file or folder, or of the entry `name` of an open folder (no link followed).
std::optional<MadeId> MadeIdOfOpen(int fd);
std::optional<MadeId> MadeIdAt(int folder, const std::string& name);

// A record names what the program is about to make, and this moment, before it makes
// it; its identity only once it is made. A run killed in between leaves a name alone,
// which proves nothing by itself: with it, only what was born since is the program's.
// Now, on the clock file systems stamp birth times with (the coarse one, so nothing
// made after this moment is born before it); nanoseconds since 1970.
std::int64_t BirthClockNow();
// Born at or after `moment`; false where the file system keeps no birth time.
bool BornSince(const MadeId& made, std::int64_t moment);

// One line of a record: its fields, any bytes (a file name, a path).
using RecordLine = std::vector<std::string>;

// A device number a record names, and the number its file system has now: the same,
// unless its drive came back under another.
struct RecordedDevice {
  std::uint64_t recorded = 0;
  std::uint64_t now = 0;

  // A device number of the record as the disk has it now.
  std::uint64_t Now(std::uint64_t device) const { return device == recorded ? now : device; }
};

// What a record's lines say of the file systems its device numbers name
// (WorkRecord::NoteFileSystem), so that a reader knows a file system again under another
// device number, and tells it from another that has the recorded number now:
//   filesystem DEVICE IDENTITY     before the first line naming DEVICE
class RecordedFileSystems {
 public:
  // A file system a line notes: the device number it had, and its identity.
  struct Noted {
    std::uint64_t device = 0;
    std::string identity;
  };
  // What the line notes, when it is such a line.
  static std::optional<Noted> NotedBy(const RecordLine& line);

  explicit RecordedFileSystems(const std::vector<RecordLine>& lines);
  // The file system of the open file `fd` is the one the record names `device`: the
  // recorded identity (platform/detail/FileSystemIdentity.h), under whatever number; where the
  // record noted none (made before identities were noted, or of a file system that
  // gives none), the same number.
  bool Holds(int fd, std::uint64_t device) const;

 private:
  std::unordered_map<std::uint64_t, std::string> identities_;  // by recorded device
};

// Number fields of a record line.
std::string RecordNumber(std::uint64_t value);
std::optional<std::uint64_t> RecordNumberOf(std::string_view field);

class WorkRecord {
 public:
  WorkRecord() = default;
  // A new record of `kind` ("delete", "trash", "temporary"), held locked. Invalid, with
  // errno set, where the records folder cannot be had (EPERM: a folder someone else
  // could change) or a file cannot be made there.
  static WorkRecord Begin(std::string_view kind);

  bool Valid() const { return file_.Valid(); }
  // Its name among the records (ReadRecord::name).
  const std::string& Name() const { return name_; }
  // Appends one line; false with errno set.
  bool Add(std::initializer_list<std::string_view> fields);
  // Notes, once for each file system, what the file system of the open file `fd` says of
  // its identity (RecordedFileSystems), before a line names its device; false with errno
  // set.
  bool NoteFileSystem(int fd);
  // The work is done: the record goes.
  void Finish();
  // The work is done, and the record stays as it is for others to read: no longer held.
  void Leave() { file_.Reset(); }

 private:
  UniqueFd folder_;
  std::string name_;
  UniqueFd file_;
  std::vector<std::uint64_t> notedDevices_;
};

// A record of `kind` as a reader reads it, held locked unless its maker still works.
class ReadRecord {
 public:
  std::string name;
  // The whole lines, in order; none while its maker still works: they are read once it
  // ended, not at every look while it works.
  std::vector<RecordLine> lines;
  // Its maker still works (its lock is held), or whether it does could not be told;
  // otherwise the reader holds its lock and may Finish it.
  bool running = false;
  // Why whether its maker still works could not be told: the error of the try of its
  // lock other than its being held (ENOLCK where the file system of the user's home
  // keeps no locks), to be told; 0 when it could be.
  int lockError = 0;

  // The work it tells of is done: the record goes. Only where the reader holds it.
  void Finish();
  // Appends a line telling what its reader finished of it, for the next reader; false
  // with errno set. Only where the reader holds it.
  bool Add(std::initializer_list<std::string_view> fields);

 private:
  friend bool ReadRecordIn(int folder, const std::string& name, ReadRecord& record);
  int folder_ = -1;
  UniqueFd held_;  // holds the lock
};

// Reads the record `name` of the open records folder whole, locked unless its maker still
// holds it (then only that is known of it); false when it is gone or no record.
bool ReadRecordIn(int folder, const std::string& name, ReadRecord& record);

// Where the record `name` lies, to name it to the user.
std::string WorkRecordPath(const std::string& name);

// Reads every record of `kind`, one at a time. 0, or the errno that kept the records
// folder from being read (ENOENT when there is none yet).
int ForEachRecord(std::string_view kind, const std::function<void(ReadRecord&)>& visit);

// Whether a run of this user works on a record of `kind` now (its maker holds its lock),
// the records `besides` aside (this run's own, one it holds to finish). A run that keeps
// what others at work may read of it (a delete: the entries it took) leaves its finished
// record for them rather than removing it.
bool OthersAtWork(std::string_view kind, std::initializer_list<std::string_view> besides);

// The records of `kind` other runs keep, followed through one piece of work of this run:
// each update lists the records again, reads a record not met before whole and one that
// grew since only from where its last reading stopped, so that following them costs
// what they hold and no more, however often it is asked. Read without their locks: their
// makers may be writing them. Each record met is held open, so that one whose maker
// finished and removed it since is still read to its end: what that run did is known
// after it ended, as long as this follower had met its record while it worked.
class RecordFollower {
 public:
  explicit RecordFollower(std::string_view kind);

  // Hands `visit` each record's lines written since the last update, in order, with the
  // record's name; the record `own` (this run's) is never read. 0, or the errno that kept
  // the records folder from being read (ENOENT when there is none yet).
  using Visit = std::function<void(const std::string& name, const std::vector<RecordLine>& lines)>;
  int Update(std::string_view own, const Visit& visit);
  // The records folder, once an update found it; -1 before.
  int Folder() const { return folder_.Get(); }
  // The next update looks for a records folder not found before: another run may have
  // made it since.
  void LookAgain() { openTriedFor_.reset(); }

 private:
  struct Followed {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t readTo = 0;  // the bytes of whole lines read
    UniqueFd file;
  };
  // Hands `visit` the whole lines the record gained since its last reading.
  static void ReadOn(const std::string& name, Followed& followed, const Visit& visit);
  std::string prefix_;
  UniqueFd folder_;
  std::optional<std::string> openTriedFor_;  // `own` when the folder could not be had
  int openError_ = 0;
  std::vector<std::string> names_;  // the records of the kind as last listed
  bool listed_ = false;
  std::int64_t listedModified_ = 0;  // the folder's modification time after that listing
  std::int64_t listedClock_ = 0;     // the file systems' clock before it
  std::unordered_map<std::string, Followed> followed_;
};

}  // namespace veltrum::platform
