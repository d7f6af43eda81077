// What a delete knows of this user's other deletes, from their records (platform/WorkRecords.h's
// RecordFollower, read on only as far as the records grew, each held open so that a
// record removed by its maker's end is still read to its end): the entries they took
// (TakenEntries.h), and what to make of an entry named like a private folder
// (platform/removal/LeftoverOutcome.h) met in what it deletes.
//
// Whoever may write a folder may give its entries such names, as many as they like, so
// what one costs must not grow with the records nor with their number: the private
// folders other deletes of this user recorded are looked up by where they lie, in an
// index read on once for each listing of a folder, at its first such name. A delete
// records a private folder before it makes it, and an entry before it moves it, so
// whatever a listing shows, and whatever is gone, is in the records by then. This run's
// own record is never read: it knows its own folders. A folder on a drive back under
// another device number is looked up under the numbers its file system had in the
// records too (platform/WorkRecords.h's RecordedFileSystems), asked once for each listing
// that needs it.
//
// A delete still at work is waited for as long as it makes headway (its record grows);
// the while a run waits on deletes that make none is the run's: however many of their
// private folders this run meets, it waits that while once in all, and after that only
// looks. A record is read whole only once its maker ended; meanwhile a look takes its
// lock and nothing more.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/WorkRecords.h"
#include "platform/removal/DeletionFailure.h"
#include "platform/removal/LeftoverOutcome.h"
#include "platform/removal/SeenPath.h"
#include "platform/removal/detail/SetAsideRecord.h"
#include "platform/removal/detail/TakenEntries.h"

namespace veltrum::platform::detail {

class LeftoverAsides {
 public:
  // How long a run waits in all for other deletes at work where it deletes that make no
  // headway meanwhile.
  static constexpr std::chrono::steady_clock::duration kOtherDeleteWait = std::chrono::seconds(10);

  // Whether a delete took an entry: not, yes, or its record names it and has not said yet
  // whether it went or went back (the delete is moving it this instant, or ended there).
  enum class Taken { No, Yes, Unsettled };

  // What went back or could not is told in `told`; `wait`: how long this run waits in
  // all for other deletes at work that make no headway.
  explicit LeftoverAsides(std::vector<DeletionFailure>& told,
                          std::chrono::steady_clock::duration wait = kOtherDeleteWait)
      : told_(told), wait_(wait) {}

  // The name of this run's record, once it has one: never read as another's.
  void OwnRecord(std::string name) { ownRecord_ = std::move(name); }

  // A folder's entries were just read: the number of that listing, which a look-up
  // among them is to name.
  std::uint64_t Listed();

  // This run made its private folder `name` in the folder `folderId`, or removed it.
  void Made(const FileId& folderId, const std::string& name) { own_.insert({folderId, name}); }
  void Removed(const FileId& folderId, const std::string& name) { own_.erase({folderId, name}); }

  // The entry `name` of the open folder `folder` (known as `folderId`), named like a
  // private folder and found in the listing `listing`: one a delete of this user that
  // ended left there is finished (with all that delete left); one of a delete still at
  // work is waited for while it makes headway, or the run's while. `keepWaiting` is asked
  // before each wait: false ends it (Busy).
  LeftoverOutcome Settle(int folder, const FileId& folderId, const std::string& name, std::uint64_t listing,
                         const std::function<bool()>& keepWaiting);

  // Whether another delete of this user took the file `id`, the entry `name` of the
  // folder `folder`; the records are read on first when they do not say so yet.
  Taken Took(const FileId& id, const FileId& folder, const std::string& name);
  // The same, once the delete moving it this instant said whether it went: waited for
  // while it makes headway, or the run's while (`keepWaiting` is asked before each wait:
  // false ends it, Unsettled); one that ended meanwhile is finished first, as Settle
  // finishes it.
  Taken TookOnceSettled(const FileId& id, const FileId& folder, const std::string& name,
                        const std::function<bool()>& keepWaiting);

 private:
  // Where a private folder lies: the folder holding it, and its name there.
  struct Place {
    FileId folder;
    std::string name;
    bool operator==(const Place&) const = default;
  };
  struct PlaceHash {
    std::size_t operator()(const Place& place) const {
      return std::hash<std::string>()(place.name) ^ (std::hash<std::uint64_t>()(place.folder.inode) * 31) ^
             std::hash<std::uint64_t>()(place.folder.device);
    }
  };

  // The record of another run that tells of a private folder at `place` in the open
  // folder `folder`, found in the listing `listing`, not removed since, and where it
  // names it (`place` itself, or on the device its drive had then); the records are read
  // on first when the index has none and was not read on since that listing.
  std::optional<std::string> RecordOf(int folder, Place& place, std::uint64_t listing, int& error);
  // Where the records may name `place`, its file system under another device number.
  std::optional<Place> RecordedElsewhere(int folder, const Place& place, std::uint64_t listing);
  // Takes in what the records gained since the last look.
  int CatchUp();
  // Finishes what the delete of `record`, which ended, left (`read`: the record as read).
  void FinishEnded(const std::string& record, ReadRecord& read);
  // Waits a poll's while for the delete of `record` at work, counted against the run's
  // while when its record does not grow meanwhile; false when the run's while is spent
  // or `keepWaiting` says no.
  bool WaitOn(const std::string& record, std::chrono::steady_clock::duration poll,
              const std::function<bool()>& keepWaiting);
  // The record of the delete whose last line moved the file `id`, if any.
  std::optional<std::string> MovingRecordOf(const FileId& id) const;
  // An entry the line of `record` tells the delete took, or settles as gone or not.
  void FollowTaken(const std::string& record, const RecordLine& line, const RecordedAside& aside);

  std::vector<DeletionFailure>& told_;
  std::chrono::steady_clock::duration wait_;  // left of the run's while for deletes without headway
  std::string ownRecord_;
  std::unordered_set<Place, PlaceHash> own_;  // made by this run and not removed
  RecordFollower follower_{kDeleteRecordKind};
  std::unordered_map<std::string, RecordedAsides> records_;  // by record name
  std::unordered_map<Place, std::string, PlaceHash> recorded_;  // the record telling of each
  std::unordered_set<std::string> settled_;  // records this run finished, as far as it could
  std::unordered_map<std::string, std::uint64_t> linesRead_;  // by record: its headway, as far as read
  TakenEntries taken_;
  // The entry each private folder's last line named as moving into it, until a line of
  // that folder settles it (by record and folder); and those entries.
  std::unordered_map<std::string, FileId> moving_;
  std::unordered_set<FileId, FileIdHash> unsettled_;
  // The device numbers each file system had in the records, by its identity.
  std::unordered_map<std::string, std::unordered_set<std::uint64_t>> recordedDevices_;
  std::uint64_t listings_ = 0;
  std::uint64_t caughtUpAt_ = 0;  // the last listing before the records were last read on
  std::uint64_t identityListing_ = 0;  // the listing whose folder's identity is known
  std::string listedIdentity_;
};

}  // namespace veltrum::platform::detail
