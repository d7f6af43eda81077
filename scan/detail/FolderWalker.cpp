#include "scan/detail/FolderWalker.h"

#include <algorithm>
#include <cerrno>

#include "platform/BoundedWait.h"
#include "platform/DebugLog.h"
#include "platform/DirectoryReader.h"
#include "platform/Process.h"
#include "platform/ProcessLimits.h"
#include "platform/Threads.h"
#include "platform/pure/FileNames.h"
#include "scan/detail/FolderSums.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan::detail {

namespace {
enum JobState { kPending, kTaken, kDone };
}

struct FolderJob {
  FolderJob* parent = nullptr;
  std::string name;  // bytes, inside the parent
  // Neighbours in the walker's queue while the folder is in it; guarded by its mutex.
  FolderJob* previousQueued = nullptr;
  FolderJob* nextQueued = nullptr;
  // Changed under the walker's mutex; read without it by the consumer, whose listing
  // is usually done before it asks.
  std::atomic<int> state{kPending};
  // Kept open after listing while children still have to open themselves through it;
  // the child that brings pendingChildren to 0 closes it. The root's stays open.
  platform::UniqueFd fd;
  bool keepOpen = false;
  std::atomic<std::size_t> pendingChildren{0};
  FolderListing listing;
  std::size_t slot = 0;  // in the walker's jobs_
  // What Settle numbers and links the taken records with, and the queue of listings
  // to settle (guarded by the walker's mutex).
  std::uint64_t firstRecNo = 0;
  std::uint64_t parentRecNo = 0;
  PMFT_RECORD parentRecord = nullptr;
  FolderJob* nextToSettle = nullptr;
  std::atomic<bool> settled{false};
};

struct FolderWalker::WorkerState {
  platform::DirectoryReader reader;
  std::vector<platform::RawDirEntry> raw;
  std::string rawNames;
  std::u16string decoded;
};

namespace {

constexpr std::uint32_t kAttribReadOnly = 0x01;
constexpr std::uint32_t kAttribHidden = 0x02;
constexpr std::uint32_t kAttribFolder = 0x10;

void FreeRecords(FolderListing& listing) noexcept {
  for (std::size_t k = listing.taken; k < listing.entries.size(); ++k) {
    WalkEntry& entry = listing.entries[k];
    if (!entry.record) continue;
    FreeMFTRecordData(entry.record);
    DisposeMFTRecord(entry.record);
    entry.record = nullptr;
  }
}

// The entry's attribute bits: read-only when no one may write it (known only once
// stated), hidden for a dot name.
std::uint32_t AttributesOf(const platform::FileStatus& status, bool stated, std::string_view name) {
  std::uint32_t attributes = 0;
  if (platform::IsFolderMode(status.mode)) attributes |= kAttribFolder;
  if (platform::IsLinkMode(status.mode)) attributes |= kAttribSymlink;
  if ((status.mode & 0222) == 0 && stated) attributes |= kAttribReadOnly;
  if (name.front() == '.') attributes |= kAttribHidden;
  return attributes;
}

}  // namespace

void FillDatesFromStatus(TMFT_RECORD& record, const platform::FileStatus& status) {
  record.ModifiedDate = platform::UnixTimeToDayCount(status.modifiedSec, status.modifiedNsec);
  record.LastAccessDate = platform::UnixTimeToDayCount(status.accessSec, status.accessNsec);
  record.CreatedDate = status.hasCreated ? platform::UnixTimeToDayCount(status.createdSec, status.createdNsec) : 0.0;
}

namespace {

// Kind, sizes and dates from the entry's status; an entry that could not be stated
// is marked not read and carries no dates.
void FillFromStatus(TMFT_RECORD& record, const platform::FileStatus& status, bool stated,
                    const FolderWalker::Options& options) {
  record.FileRecFlags = platform::IsFolderMode(status.mode) ? kRecordIsFolder : 0;
  record.FileSize = status.size;
  if (options.allocatedIsSize)
    record.AllocSize = status.size;
  else
    record.AllocSize = status.allocated < options.allocationUnit ? 0 : status.allocated;
  FillDatesFromStatus(record, status);
  if (!stated) {
    record.FileFlags = kRecordNotRead;
    record.ModifiedDate = record.LastAccessDate = 0.0;
  }
}

// What is left of a listing cut short: its entries without sub-folders to descend
// into, less the last one when the failure came before it had its name.
void KeepEntriesRead(FolderListing& listing) noexcept {
  for (WalkEntry& entry : listing.entries) entry.child = nullptr;
  if (listing.entries.empty()) return;
  WalkEntry& last = listing.entries.back();
  if (!last.record || !last.record->Filename) {
    if (last.record) DisposeMFTRecord(last.record);
    listing.entries.pop_back();
  }
}

}  // namespace

bool IsOpenFilesLimit(int error) { return error == EMFILE || error == ENFILE; }

FolderWalker::FolderWalker(platform::UniqueFd rootFd, std::uint64_t rootDevice, Options options)
    : rootDevice_(rootDevice), options_(options), consumerState_(std::make_unique<WorkerState>()) {
  // Folders held open for their children: a share of the descriptors free now, so that
  // a very wide and deep tree falls back to opening by path instead of running out, and
  // the listings keep the rest.
  maxOpenFolders_ = std::min<std::size_t>(platform::FreeDescriptors() / 4, 4096);

  auto root = std::make_unique<FolderJob>();
  root->fd = std::move(rootFd);
  root->keepOpen = true;
  root_ = root.get();
  queueHead_ = root_;
  pendingCount_ = 1;
  jobs_.push_back(std::move(root));
  StartWorkers();
}

void FolderWalker::StartWorkers() {
  try {
    threads_.reserve(options_.workers);
    for (unsigned i = 0; i < options_.workers; ++i) threads_.push_back(platform::StartThread([this] { WorkerLoop(); }));
  } catch (const std::exception& e) {
    // A limit on threads, or no memory for their stacks: the consumer lists what the
    // missing workers would have. Nothing may leave the constructor now that threads run.
    try {
      platform::DebugLog("SlowScanFolder - " + std::to_string(threads_.size()) + " of " +
                         std::to_string(options_.workers) + " listing threads started: " + e.what());
    } catch (const std::exception&) {
    }
  }
}

FolderWalker::~FolderWalker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workAvailable_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  SettleAll();  // the records taken are the consumer's, numbered
  // Listings made but never consumed (a cancelled scan) still own their records.
  for (auto& job : jobs_) {
    if (job) FreeRecords(job->listing);
  }
}

FolderJob* FolderWalker::Root() const { return root_; }

FolderJob* FolderWalker::TakeFirstPending() {
  if (pendingCount_ == 0) return nullptr;
  // Past the folders being listed: at most one per thread.
  FolderJob* job = queueHead_;
  while (job->state.load(std::memory_order_relaxed) != kPending) job = job->nextQueued;
  Take(job);
  return job;
}

void FolderWalker::Take(FolderJob* job) {
  job->state = kTaken;
  --pendingCount_;
}

void FolderWalker::WorkerLoop() noexcept {
  FolderJob* held = nullptr;
  try {
    Work(held);
  } catch (...) {
    Fail(std::current_exception(), held);
  }
}

void FolderWalker::Fail(std::exception_ptr failure, FolderJob* held) noexcept {
  std::lock_guard lock(mutex_);
  if (!failure_) {
    failure_ = std::move(failure);
    failed_.store(true, std::memory_order_release);
  }
  if (held != nullptr) {
    Children none;
    FolderListing& listing = held->listing;
    if (listing.readError == 0) listing.readError = ENOMEM;
    KeepEntriesRead(listing);
    Publish(held, none);
  }
  listingDone_.notify_all();
}

void FolderWalker::Work(FolderJob*& held) {
  RecordPoolUse poolUse;
  WorkerState state;
  Children children;
  std::unique_lock lock(mutex_);
  const auto workWaits = [this] {
    return settleHead_ != nullptr || (pendingCount_ > 0 && !throttled_.load(std::memory_order_relaxed));
  };
  for (;;) {
    if (!stopping_ && !workWaits()) {
      ++idleWorkers_;
      platform::AwaitOwnThreads(workAvailable_, lock, [&] { return stopping_ || workWaits(); });
      --idleWorkers_;
    }
    if (stopping_) return;
    // Settling first: it is short, and releases listed entries that hold back the
    // listing when too much is listed ahead.
    if (FolderJob* settle = TakeToSettle()) {
      lock.unlock();
      SettleNow(settle);
      lock.lock();
      FinishSettling();
      continue;
    }
    FolderJob* job = held = TakeFirstPending();
    lock.unlock();
    List(job, state, children);
    lock.lock();
    // Publishing and taking the next folder share one hold of the lock.
    const bool consumerWaits = awaited_ == job;
    const unsigned wake = Publish(job, children);
    held = nullptr;
    if (consumerWaits) listingDone_.notify_one();
    for (unsigned i = 0; i < wake; ++i) workAvailable_.notify_one();
  }
}

FolderListing& FolderWalker::Await(FolderJob* job) {
  if (failed_.load(std::memory_order_acquire)) std::rethrow_exception(failure_);
  if (job->state.load(std::memory_order_acquire) == kDone) return job->listing;
  Children children;
  std::unique_lock lock(mutex_);
  while (job->state != kDone) {
    // The awaited folder itself when nobody took it; else, while a worker lists it,
    // the next folder in line (unless enough is listed ahead already).
    FolderJob* next = nullptr;
    if (job->state == kPending) {
      Take(job);
      next = job;
    } else if (!throttled_.load(std::memory_order_relaxed)) {
      next = TakeFirstPending();
    }
    if (!next) {
      awaited_ = job;
      platform::AwaitOwnThreads(listingDone_, lock, [job] { return job->state == kDone; });
      awaited_ = nullptr;
      if (failure_) std::rethrow_exception(failure_);
      break;
    }
    lock.unlock();
    List(next, *consumerState_, children);
    lock.lock();
    const unsigned wake = Publish(next, children);
    for (unsigned i = 0; i < wake; ++i) workAvailable_.notify_one();
  }
  return job->listing;
}

void FolderWalker::Release(FolderJob* job) {
  const std::size_t count = job->listing.entries.size();
  job->listing = FolderListing{};
  // The lock only when the workers wait for room: most releases take none.
  const std::size_t left = buffered_.fetch_sub(count, std::memory_order_relaxed) - count;
  if (!throttled_.load(std::memory_order_relaxed) || left >= options_.maxBufferedEntries / 2) return;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (throttled_.load(std::memory_order_relaxed) &&
        buffered_.load(std::memory_order_relaxed) < options_.maxBufferedEntries / 2) {
      throttled_.store(false, std::memory_order_relaxed);
      wake = idleWorkers_ > 0;
    }
  }
  if (wake) workAvailable_.notify_all();
}

void FolderWalker::Settle(FolderJob* job, std::uint64_t firstRecNo, std::uint64_t parentRecNo,
                          PMFT_RECORD parent) noexcept {
  job->firstRecNo = firstRecNo;
  job->parentRecNo = parentRecNo;
  job->parentRecord = parent;
  if (threads_.empty()) return SettleNow(job);
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    (settleTail_ != nullptr ? settleTail_->nextToSettle : settleHead_) = job;
    settleTail_ = job;
    ++settling_;
    wake = idleWorkers_ > 0;
  }
  if (wake) workAvailable_.notify_one();
}

FolderJob* FolderWalker::TakeToSettle() {
  FolderJob* const job = settleHead_;
  if (job == nullptr) return nullptr;
  settleHead_ = job->nextToSettle;
  if (settleHead_ == nullptr) settleTail_ = nullptr;
  job->nextToSettle = nullptr;
  return job;
}

void FolderWalker::SettleNow(FolderJob* job) noexcept {
  const FolderListing& listing = job->listing;
  std::uint64_t recNo = job->firstRecNo;
  for (std::size_t k = 0; k < listing.taken; ++k) {
    TMFT_RECORD& record = *listing.entries[k].record;
    record.RecNo = recNo++;
    record.ParentRec = job->parentRecNo;
    record.ParentMFTRec = job->parentRecord;
  }
  Release(job);
  job->settled.store(true, std::memory_order_release);
}

void FolderWalker::FinishSettling() {
  if (--settling_ == 0) allSettled_.notify_all();
}

void FolderWalker::SettleAll() noexcept {
  std::unique_lock lock(mutex_);
  while (FolderJob* job = TakeToSettle()) {
    lock.unlock();
    SettleNow(job);
    lock.lock();
    FinishSettling();
  }
  platform::AwaitOwnThreads(allSettled_, lock, [this] { return settling_ == 0; });
}

void FolderWalker::Forget(FolderJob* job) {
  // A job is some hundred bytes: freed during the walk, its memory serves what comes
  // later (the next jobs, the records' Children lists) instead of adding to the peak.
  // One still being settled waits for the next batch.
  constexpr std::size_t kBatch = 256;
  forgotten_.push_back(job);
  if (forgotten_.size() < kBatch) return;
  std::vector<std::unique_ptr<FolderJob>> freed;
  freed.reserve(forgotten_.size());
  {
    std::lock_guard lock(mutex_);
    std::erase_if(forgotten_, [&](FolderJob* done) {
      if (!done->settled.load(std::memory_order_acquire)) return false;
      freed.push_back(std::move(jobs_[done->slot]));
      return true;
    });
  }
}

platform::UniqueFd FolderWalker::OpenToList(FolderJob* job, int& error) {
  platform::UniqueFd fd;
  if (!descriptorsShort_.load(std::memory_order_relaxed)) {
    listers_.fetch_add(1);
    fd = OpenJob(job, error);
    if (!fd) {
      listers_.fetch_sub(1);
      WakeDescriptorWaiters();  // one lister fewer to wait for
    }
    if (fd || !IsOpenFilesLimit(error)) {
      ReleaseParent(job);
      return fd;
    }
    descriptorsShort_.store(true, std::memory_order_relaxed);
  }
  // Short of descriptors: one open at a time, each tried again whenever a listing of the
  // walk closes its folder, so that openers never take from each other the descriptor
  // an open through the parents needs.
  const std::lock_guard gate(openGate_);
  for (;;) {
    const std::uint64_t seen = descriptorsClosed_.load();
    fd = OpenJob(job, error);
    if (fd || !IsOpenFilesLimit(error) || !AwaitFreeDescriptor(seen)) break;
  }
  if (fd) listers_.fetch_add(1);
  ReleaseParent(job);
  return fd;
}

void FolderWalker::ListerDone() {
  listers_.fetch_sub(1);
  descriptorsClosed_.fetch_add(1);
  WakeDescriptorWaiters();
}

void FolderWalker::WakeDescriptorWaiters() {
  if (descriptorWaiters_.load() == 0) return;
  { std::lock_guard lock(mutex_); }  // a waiter between its test and its sleep gets the call
  descriptorFreed_.notify_all();
}

bool FolderWalker::AwaitFreeDescriptor(std::uint64_t seen) {
  std::unique_lock lock(mutex_);
  descriptorWaiters_.fetch_add(1);
  platform::AwaitOwnThreads(descriptorFreed_, lock,
                            [&] { return descriptorsClosed_.load() != seen || listers_.load() == 0; });
  descriptorWaiters_.fetch_sub(1);
  return descriptorsClosed_.load() != seen;
}

platform::UniqueFd FolderWalker::OpenJob(FolderJob* job, int& error) {
  FolderJob* parent = job->parent;
  platform::UniqueFd fd;
  if (parent->fd) {
    fd = platform::OpenFolderAt(parent->fd.Get(), job->name.c_str(), error);
  } else {
    // The parent was not kept open: walk down from the root one folder at a time, each
    // opened without following a link, as the first visit did.
    std::vector<FolderJob*> chain;
    for (FolderJob* step = job; step->parent; step = step->parent) chain.push_back(step);
    platform::UniqueFd current;
    int base = Root()->fd.Get();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      platform::UniqueFd next = platform::OpenFolderAt(base, (*it)->name.c_str(), error);
      if (!next) break;
      current = std::move(next);
      base = current.Get();
      if (*it == job) fd = std::move(current);
    }
  }
  return fd;
}

void FolderWalker::ReleaseParent(FolderJob* job) {
  FolderJob* parent = job->parent;
  if (parent->keepOpen || !parent->fd || parent->pendingChildren.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  parent->fd.Reset();
  openFolders_.fetch_sub(1, std::memory_order_relaxed);
  descriptorsClosed_.fetch_add(1);
  WakeDescriptorWaiters();
}

void FolderWalker::AddEntry(FolderJob* job, int folderFd, const platform::RawDirEntry& raw, WorkerState& state,
                            Children& children) {
  FolderListing& listing = job->listing;
  const std::string_view name = raw.Name(state.rawNames);
  const char* zname = state.rawNames.data() + raw.nameOffset;  // zero-terminated
  platform::FileStatus status;
  const int statError = platform::StatAt(folderFd, zname, status);
  if (statError == ENOENT) {
    ++listing.vanished;
    return;
  }
  if (statError != 0) {
    // Listed but not searchable: the name and kind are known, nothing else.
    status = {};
    status.mode = platform::ModeOfEntryType(raw.type);
    ++listing.unstated;
    listing.statError = statError;
  }
  platform::DecodeFileNameTo(name, state.decoded);
  const bool stated = statError == 0;
  const bool isFolder = platform::IsFolderMode(status.mode);
  WalkEntry& entry = listing.entries.emplace_back();  // owns the record from here on
  PMFT_RECORD record = NewMFTRecord();
  entry.record = record;
  FillFromStatus(*record, status, stated, options_);
  record->DOSAttrib = AttributesOf(status, stated, name);
  SetRecordName(*record, state.decoded);
  // What it shows is the mounted root's; its own folder lies hidden below.
  const bool mountPoint = isFolder && stated && (status.device != rootDevice_ || status.mountRoot);
  if (mountPoint) record->FileFlags = kRecordMountPoint;
  if (!isFolder) SetFileTotals(*record);
  entry.inode = status.inode;
  entry.size = record->FileSize;
  entry.allocated = record->AllocSize;
  entry.modified = record->ModifiedDate;
  entry.links = status.links;
  entry.folder = isFolder;
  if (isFolder && stated && !mountPoint) {
    auto child = std::make_unique<FolderJob>();
    child->parent = job;
    child->name.assign(name);
    entry.child = child.get();
    children.push_back(std::move(child));
  }
}

void FolderWalker::List(FolderJob* job, WorkerState& state, Children& children) {
  FolderListing& listing = job->listing;
  children.clear();
  platform::UniqueFd opened;  // the folder's own while it is listed (the root's is kept)
  try {
    int folderFd = job->fd.Get();  // the root's own descriptor
    if (job->parent) {
      int error = 0;
      opened = OpenToList(job, error);
      listing.openError = opened ? 0 : error;
      folderFd = opened.Get();
    }
    if (folderFd >= 0) {
      listing.readError = state.reader.ReadAll(folderFd, state.raw, state.rawNames);
      listing.entries.reserve(state.raw.size());
      for (const platform::RawDirEntry& raw : state.raw) AddEntry(job, folderFd, raw, state, children);
      if (job->parent && !children.empty() && !descriptorsShort_.load(std::memory_order_relaxed) &&
          openFolders_.load(std::memory_order_relaxed) < maxOpenFolders_) {
        job->pendingChildren.store(children.size(), std::memory_order_relaxed);
        job->fd = std::move(opened);
        openFolders_.fetch_add(1, std::memory_order_relaxed);
        listers_.fetch_sub(1);  // a waiter may wait for it no longer
        WakeDescriptorWaiters();
      }
    }
  } catch (const std::bad_alloc&) {
    // Out of memory while listing: the folder keeps what was read, without sub-folders.
    listing.readError = ENOMEM;
    KeepEntriesRead(listing);
    children.clear();
  }
  if (opened) {
    opened.Reset();
    ListerDone();
  }
}

void FolderWalker::DropChildren(FolderJob* job, Children& children) noexcept {
  job->listing.readError = ENOMEM;
  KeepEntriesRead(job->listing);
  children.clear();
  if (job->parent && job->fd) {  // kept open for the children
    job->fd.Reset();
    openFolders_.fetch_sub(1, std::memory_order_relaxed);
  }
}

unsigned FolderWalker::Publish(FolderJob* job, Children& children) {
  // Room for the sub-folders first, so that what follows cannot fail half-way.
  if (jobs_.capacity() - jobs_.size() < children.size()) {
    try {
      jobs_.reserve(std::max(jobs_.size() + children.size(), 2 * jobs_.capacity()));
    } catch (const std::bad_alloc&) {
      DropChildren(job, children);
    }
  }
  const std::size_t buffered =
      buffered_.fetch_add(job->listing.entries.size(), std::memory_order_relaxed) + job->listing.entries.size();
  if (buffered >= options_.maxBufferedEntries) throttled_.store(true, std::memory_order_relaxed);
  job->state.store(kDone, std::memory_order_release);
  // The sub-folders come next in depth-first order, before every folder queued now
  // that lies after their parent: they take the parent's place in the queue.
  FolderJob* const before = job->previousQueued;
  FolderJob* const after = job->nextQueued;
  FolderJob* last = before;
  for (auto& child : children) {
    FolderJob* const queued = child.get();
    queued->previousQueued = last;
    (last != nullptr ? last->nextQueued : queueHead_) = queued;
    last = queued;
    queued->slot = jobs_.size();
    jobs_.push_back(std::move(child));
  }
  (last != nullptr ? last->nextQueued : queueHead_) = after;
  if (after != nullptr) after->previousQueued = last;
  job->previousQueued = job->nextQueued = nullptr;
  pendingCount_ += children.size();
  const unsigned wake = throttled_.load(std::memory_order_relaxed) ? 0 : std::min<unsigned>(idleWorkers_, static_cast<unsigned>(children.size()));
  children.clear();
  return wake;
}

}  // namespace veltrum::scan::detail
