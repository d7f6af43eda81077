#include "platform/removal/detail/LeftoverAsides.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/Files.h"
#include "platform/detail/FileSystemIdentity.h"

namespace veltrum::platform::detail {
namespace {

// How often a delete looks again at another one at work in what it deletes, and at one
// that moves an entry this instant (which takes a rename and an unlink).
constexpr auto kOtherDeletePoll = std::chrono::milliseconds(20);
constexpr auto kMovingPoll = std::chrono::milliseconds(1);

bool Missing(int folder, const std::string& name) { return LinkStatusAt(folder, name).kind == FileKind::Missing; }

}  // namespace

LeftoverOutcome LeftoverAsides::Settle(int folder, const FileId& folderId, const std::string& name,
                                       std::uint64_t listing, const std::function<bool()>& keepWaiting) {
  Place place{folderId, name};
  // This run's own, left holding what could not go back (told then): the next run's.
  if (own_.contains(place)) return LeftoverOutcome::Stays;
  for (;;) {
    int error = 0;
    const std::optional<std::string> record = RecordOf(folder, place, listing, error);
    if (IsDescriptorLimit(error)) return LeftoverOutcome::Limit;
    if (!record) return LeftoverOutcome::NotRecorded;
    // Finished by this run already, as far as it could be: what stays was told.
    if (settled_.contains(*record)) return Missing(folder, name) ? LeftoverOutcome::Gone : LeftoverOutcome::Stays;
    ReadRecord read;
    if (!ReadRecordIn(follower_.Folder(), *record, read)) {
      if (IsDescriptorLimit(errno)) return LeftoverOutcome::Limit;
      recorded_.erase(place);  // finished by another run meanwhile: it tells of nothing now
      return Missing(folder, name) ? LeftoverOutcome::Gone : LeftoverOutcome::NotRecorded;
    }
    if (read.lockError != 0) {
      errno = read.lockError;
      return LeftoverOutcome::Unknown;
    }
    if (!read.running) {
      FinishEnded(*record, read);
      return Missing(folder, name) ? LeftoverOutcome::Gone : LeftoverOutcome::Stays;
    }
    if (!WaitOn(*record, kOtherDeletePoll, keepWaiting)) return LeftoverOutcome::Busy;
    if (Missing(folder, name)) return LeftoverOutcome::Gone;
  }
}

LeftoverAsides::Taken LeftoverAsides::TookOnceSettled(const FileId& id, const FileId& folder, const std::string& name,
                                                      const std::function<bool()>& keepWaiting) {
  for (;;) {
    const Taken taken = Took(id, folder, name);
    if (taken != Taken::Unsettled) return taken;
    const std::optional<std::string> record = MovingRecordOf(id);
    if (!record || settled_.contains(*record)) return taken;
    ReadRecord read;
    if (!ReadRecordIn(follower_.Folder(), *record, read) || read.lockError != 0) return taken;
    if (!read.running) {
      FinishEnded(*record, read);  // its lines tell what became of the entry
      return Took(id, folder, name);
    }
    if (!WaitOn(*record, kMovingPoll, keepWaiting)) return taken;
  }
}

void LeftoverAsides::FinishEnded(const std::string& record, ReadRecord& read) {
  settled_.insert(record);
  CatchUp();  // what it took, before its record may go
  if (FinishLeftAsides(read, told_) && !OthersAtWork(kDeleteRecordKind, {ownRecord_, record})) read.Finish();
}

bool LeftoverAsides::WaitOn(const std::string& record, std::chrono::steady_clock::duration poll,
                            const std::function<bool()>& keepWaiting) {
  // Waited for while its record grows, and else for what is left of the run's while.
  if (wait_ <= std::chrono::steady_clock::duration::zero() || !keepWaiting()) return false;
  const std::uint64_t headway = linesRead_[record];
  const auto before = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(poll, wait_));
  CatchUp();  // its removal may be recorded by now
  if (linesRead_[record] == headway) wait_ -= std::chrono::steady_clock::now() - before;
  return true;
}

std::optional<std::string> LeftoverAsides::MovingRecordOf(const FileId& id) const {
  for (const auto& [key, moving] : moving_) {
    if (moving == id) return key.substr(0, key.find('\0'));
  }
  return std::nullopt;
}

std::uint64_t LeftoverAsides::Listed() {
  // Each listing reads on what the other deletes' records gained, so that a delete that
  // starts and ends while this one works is met while its record is there.
  CatchUp();
  caughtUpAt_ = ++listings_;
  return listings_;
}

LeftoverAsides::Taken LeftoverAsides::Took(const FileId& id, const FileId& folder, const std::string& name) {
  if (!taken_.Holds(id, folder, name) || unsettled_.contains(id)) {
    if (follower_.Folder() < 0) follower_.LookAgain();  // another delete may have made it since
    CatchUp();
  }
  if (!taken_.Holds(id, folder, name)) return Taken::No;
  return unsettled_.contains(id) ? Taken::Unsettled : Taken::Yes;
}

void LeftoverAsides::FollowTaken(const std::string& record, const RecordLine& line, const RecordedAside& aside) {
  std::string key = record;
  key += '\0';
  key += aside.name;
  // The line after the one that moved an entry into the private folder settles it: gone,
  // unless it went back or stays in the folder.
  if (const auto moving = moving_.find(key); moving != moving_.end()) {
    unsettled_.erase(moving->second);
    if (line[0] == "back" || line[0] == "left") taken_.Drop(moving->second);
    moving_.erase(moving);
  }
  if (line[0] != "item") return;
  const auto item = aside.items.find(line[5]);
  if (item == aside.items.end()) return;
  taken_.Add(item->second.id, aside.parentId, line[5]);
  unsettled_.insert(item->second.id);
  moving_.insert_or_assign(std::move(key), item->second.id);
}

std::optional<std::string> LeftoverAsides::RecordOf(int folder, Place& place, std::uint64_t listing, int& error) {
  auto found = recorded_.find(place);
  if (found == recorded_.end() && listing > caughtUpAt_) {
    error = CatchUp();
    caughtUpAt_ = listings_;
    found = recorded_.find(place);
  }
  if (found == recorded_.end() && !recordedDevices_.empty()) {
    if (const std::optional<Place> elsewhere = RecordedElsewhere(folder, place, listing)) {
      place = *elsewhere;
      found = recorded_.find(place);
    }
  }
  if (found == recorded_.end()) return std::nullopt;
  return found->second;
}

std::optional<LeftoverAsides::Place> LeftoverAsides::RecordedElsewhere(int folder, const Place& place,
                                                                       std::uint64_t listing) {
  if (identityListing_ != listing) {
    identityListing_ = listing;
    listedIdentity_ = FileSystemIdentity(folder);
  }
  const auto devices = recordedDevices_.find(listedIdentity_);
  if (listedIdentity_.empty() || devices == recordedDevices_.end()) return std::nullopt;
  for (const std::uint64_t device : devices->second) {
    const Place then{{device, place.folder.inode}, place.name};
    if (device != place.folder.device && recorded_.contains(then)) return then;
  }
  return std::nullopt;
}

int LeftoverAsides::CatchUp() {
  return follower_.Update(ownRecord_, [this](const std::string& record, const std::vector<RecordLine>& lines) {
    RecordedAsides& asides = records_[record];
    linesRead_[record] += lines.size();
    for (const RecordLine& line : lines) {
      if (std::optional<RecordedFileSystems::Noted> noted = RecordedFileSystems::NotedBy(line)) {
        recordedDevices_[std::move(noted->identity)].insert(noted->device);
        continue;
      }
      const RecordedAside* aside = asides.Take(line);
      if (!aside) continue;
      FollowTaken(record, line, *aside);
      const Place place{aside->parentId, aside->name};
      if (aside->gone) {
        recorded_.erase(place);
      } else {
        recorded_.insert_or_assign(place, record);
      }
    }
  });
}

}  // namespace veltrum::platform::detail
