#include "platform/removal/detail/LeftoverAsides.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/Files.h"
#include "platform/detail/FileSystemIdentity.h"

namespace veltrum::platform::detail {
namespace {

// How often a delete looks again at another one at work in what it deletes.
constexpr auto kOtherDeletePoll = std::chrono::milliseconds(20);

bool Missing(int folder, const std::string& name) { return LinkStatusAt(folder, name).kind == FileKind::Missing; }

}  // namespace

LeftoverOutcome LeftoverAsides::Settle(int folder, const FileId& folderId, const std::string& name,
                                       std::uint64_t listing, std::string_view ownRecord) {
  Place place{folderId, name};
  // This run's own, left holding what could not go back (told then): the next run's.
  if (own_.contains(place)) return LeftoverOutcome::Stays;
  for (;;) {
    int error = 0;
    const std::optional<std::string> record = RecordOf(folder, place, listing, ownRecord, error);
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
      settled_.insert(*record);
      if (FinishLeftAsides(read, told_)) read.Finish();
      return Missing(folder, name) ? LeftoverOutcome::Gone : LeftoverOutcome::Stays;
    }
    const auto end = WaitEnd();
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return LeftoverOutcome::Busy;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kOtherDeletePoll, end - now));
    CatchUp(ownRecord);  // its removal may be recorded by now
    if (Missing(folder, name)) return LeftoverOutcome::Gone;
  }
}

std::chrono::steady_clock::time_point LeftoverAsides::WaitEnd() {
  if (!waitEnd_) waitEnd_ = std::chrono::steady_clock::now() + wait_;
  return *waitEnd_;
}

std::optional<std::string> LeftoverAsides::RecordOf(int folder, Place& place, std::uint64_t listing,
                                                    std::string_view ownRecord, int& error) {
  auto found = recorded_.find(place);
  if (found == recorded_.end() && listing > caughtUpAt_) {
    error = CatchUp(ownRecord);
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

int LeftoverAsides::CatchUp(std::string_view ownRecord) {
  return follower_.Update(ownRecord, [this](const std::string& record, const std::vector<RecordLine>& lines) {
    RecordedAsides& asides = records_[record];
    for (const RecordLine& line : lines) {
      if (std::optional<RecordedFileSystems::Noted> noted = RecordedFileSystems::NotedBy(line)) {
        recordedDevices_[std::move(noted->identity)].insert(noted->device);
        continue;
      }
      const RecordedAside* aside = asides.Take(line);
      if (!aside) continue;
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
