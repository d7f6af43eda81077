// The listing side of the directory scanner: reads folders (getdents64 + statx per
// entry) and makes their entries' records on worker threads ahead of the scanner, which
// consumes the listings strictly in depth-first order. The consumer decides the list
// order and the numbers; the workers write the numbers it hands back with each consumed
// listing (Settle). So the result is the same for any number of workers.
//
// The folders not yet listed are kept in a list in depth-first order, those being
// listed among them until their listing is published: a listed folder's sub-folders
// go in right where the folder stands, which keeps the order without comparing places
// in the tree, and a worker takes what the consumer needs soonest from the front, past
// the few being listed. The list is linked through the folders themselves, so nothing
// is allocated under the lock. A worker publishes a listing and takes its next folder
// in one hold of the lock, a lock that spins briefly before it sleeps; listings to
// settle come before folders to list. Finished listings not yet released are capped. The consumer lists the folder it needs itself when nobody has taken it,
// and while a worker still lists it, the consumer lists the next folders in line
// instead of waiting idle, so it never waits for a worker that waits for it, and one
// worker is never slower than none.
//
// The walk follows no symbolic links (folders are opened O_NOFOLLOW relative to their
// parent and entries are stat'ed AT_SYMLINK_NOFOLLOW) and does not descend into a
// mount point (a folder on another device than the root, or the root of a mount, such
// as a folder bound there): it is listed as a folder marked kRecordMountPoint but not
// entered. No recursion: depth is bounded only by memory.
//
// Limits: a worker that cannot be started leaves its share to the others and the
// consumer. Folders are kept open for their children only within a share of the
// descriptors free when the walk starts. Once an open is refused for the limit of open
// files, no further folder is kept open and folders are opened one at a time, each
// tried again whenever a listing of the walk closes its folder: a walk held back by its
// own parallelism slows down and loses nothing. Only when no listing of its own is left
// to wait for does a folder stay unread (openError EMFILE or ENFILE,
// IsOpenFilesLimit). Running out of
// memory while listing a folder keeps what was read of it (readError ENOMEM); any other
// failure of a worker ends that worker, and Await raises it on the consumer, after the
// folder the worker held is published.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/UniqueFd.h"
#include "scan/MftRecord.h"
#include "scan/detail/SpinThenParkLock.h"

namespace veltrum::scan::detail {

struct FolderJob;

// Whether an open failed for the limit of open files, the process's or the system's.
bool IsOpenFilesLimit(int error);

// The modified, last-access and created dates of a record from its file's status (no
// created date where the file system keeps none).
void FillDatesFromStatus(TMFT_RECORD& record, const platform::FileStatus& status);

// One entry of a listed folder. The worker that lists a folder also makes the entries'
// records (allocation and first touch of their memory are a large part of a scan, and
// so run in parallel); the consumer takes them (FolderListing::taken) and owns them
// from then on. A record not taken when the walker goes is freed with its listing.
// Besides the record, an entry carries what the consumer adds up, so that it need not
// reach into the record (memory another core wrote) for it.
struct WalkEntry {
  PMFT_RECORD record;  // name, flags, attributes, sizes and dates set; a file's own totals too
  FolderJob* child;    // the folder to descend into; nil when not descended
  std::uint64_t inode;
  std::uint64_t size;       // the record's FileSize
  std::uint64_t allocated;  // the record's AllocSize
  double modified;          // the record's ModifiedDate
  std::uint32_t links;
  bool folder;  // the record's folder flag
};

struct FolderListing {
  std::vector<WalkEntry> entries;
  int openError = 0;  // errno when the folder could not be opened
  int readError = 0;  // errno when listing stopped early (entries so far are kept)
  int vanished = 0;   // entries that disappeared between listing and statx
  // Entries listed whose status could not be read (a folder that may be read but not
  // searched): kept by name and kind, marked kRecordNotRead, not descended into.
  int unstated = 0;
  int statError = 0;  // errno of the last such entry
  // The first `taken` entries' records belong to the consumer now; the walker frees
  // the others' records with the listing.
  std::size_t taken = 0;
};

class FolderWalker {
 public:
  struct Options {
    unsigned workers = 0;                     // threads besides the consumer
    std::size_t maxBufferedEntries = 1 << 16;  // finished, unconsumed entries
    bool allocatedIsSize = false;             // records take AllocSize = FileSize
    // The file system's allocation unit: an entry holding less than one unit is kept
    // inline in its metadata and takes no unit of its own (AllocSize 0).
    std::uint64_t allocationUnit = 0;
  };

  // rootFd: the open root folder (owned from now on).
  FolderWalker(platform::UniqueFd rootFd, std::uint64_t rootDevice, Options options);
  ~FolderWalker();
  FolderWalker(const FolderWalker&) = delete;
  FolderWalker& operator=(const FolderWalker&) = delete;

  FolderJob* Root() const;

  // The complete listing of job (listed here when no worker has taken it yet). Valid
  // until Release(job).
  FolderListing& Await(FolderJob* job);
  // Frees the listing's memory once the consumer has taken its records; the job's
  // children stay valid.
  void Release(FolderJob* job);
  // Numbers and links the records the consumer took from job's listing, on a listing
  // thread when there is one, then releases the listing: the records take the numbers
  // from firstRecNo on in listing order, and the parent folder (parent, numbered
  // parentRecNo). Writing into millions of records other cores made is a cache miss
  // each: not on the consumer, which the walk waits for, and not after the walk.
  void Settle(FolderJob* job, std::uint64_t firstRecNo, std::uint64_t parentRecNo, PMFT_RECORD parent) noexcept;
  // Returns once every listing handed to Settle is numbered and released.
  void SettleAll() noexcept;
  // Frees a job once the consumer has taken everything below it too (no sub-folder of
  // it is listed any more). Consumer only.
  void Forget(FolderJob* job);

 private:
  struct WorkerState;
  using Children = std::vector<std::unique_ptr<FolderJob>>;

  void StartWorkers();
  void WorkerLoop() noexcept;
  void Work(FolderJob*& held);
  // Keeps a worker's failure for Await to raise and publishes the folder it held.
  void Fail(std::exception_ptr failure, FolderJob* held) noexcept;
  // Publish's fallback when there is no room for the folder's sub-folders: they are
  // dropped, and the folder counts as read only in part. Under mutex_.
  void DropChildren(FolderJob* job, Children& children) noexcept;
  // Takes the first pending folder; nil when none is pending. Under mutex_.
  FolderJob* TakeFirstPending();
  // Marks a pending folder taken; it keeps its place in the queue until published.
  // Under mutex_.
  void Take(FolderJob* job);
  // Lists job (taken by the caller) without the lock; its sub-folders go to children.
  void List(FolderJob* job, WorkerState& state, Children& children);
  // One entry of job's folder (open as folderFd) into its listing: status, record and,
  // for a folder to descend into, its job in children.
  void AddEntry(FolderJob* job, int folderFd, const platform::RawDirEntry& raw, WorkerState& state,
                Children& children);
  // Marks job listed and queues its sub-folders. Under mutex_; returns the idle
  // workers to wake (the caller notifies after the lock).
  unsigned Publish(FolderJob* job, Children& children);
  // Opens job's folder for listing, counted in listers_ while it is open; when the limit
  // refuses it, waits for the walk's own listings to free a descriptor.
  platform::UniqueFd OpenToList(FolderJob* job, int& error);
  platform::UniqueFd OpenJob(FolderJob* job, int& error);
  // The parent's descriptor is let go once its last child is open.
  void ReleaseParent(FolderJob* job);
  // A lister closed the folder it listed.
  void ListerDone();
  // Listers waiting for a descriptor look again: one came free, or a lister is gone.
  void WakeDescriptorWaiters();
  // After an open refused for the limit: waits until a descriptor of the walk came free
  // since `seen` (a count of descriptorsClosed_); false when no lister of the walk holds
  // one to wait for.
  bool AwaitFreeDescriptor(std::uint64_t seen);
  // The next listing to settle, counted in settling_ until FinishSettling; nil when
  // none waits. Under mutex_.
  FolderJob* TakeToSettle();
  void SettleNow(FolderJob* job) noexcept;
  void FinishSettling();  // under mutex_

  std::uint64_t rootDevice_;
  FolderJob* root_ = nullptr;
  Options options_;
  SpinThenParkLock mutex_;
  std::condition_variable_any workAvailable_;
  std::condition_variable_any listingDone_;
  // The queue in depth-first order: folders not listed yet, pending or taken; guarded
  // by mutex_, like the count of the pending ones.
  FolderJob* queueHead_ = nullptr;
  std::size_t pendingCount_ = 0;
  // Owns every job, flat (no recursion), at the job's slot until it is forgotten.
  std::vector<std::unique_ptr<FolderJob>> jobs_;
  std::vector<FolderJob*> forgotten_;  // the consumer's, freed a batch at a time
  // Entries listed and not yet released; raised under mutex_, lowered without it.
  std::atomic<std::size_t> buffered_{0};
  bool stopping_ = false;  // guarded by mutex_
  // Too much listed ahead: workers wait until half is used. Set under mutex_, cleared
  // under it by the consumer; read without it where a stale value costs only a wait.
  std::atomic<bool> throttled_{false};
  unsigned idleWorkers_ = 0;     // guarded by mutex_; wake-ups only when someone waits
  FolderJob* awaited_ = nullptr; // the listing the consumer waits for, guarded by mutex_
  // Listings to settle, first in first out, and how many are queued or being settled;
  // guarded by mutex_.
  FolderJob* settleHead_ = nullptr;
  FolderJob* settleTail_ = nullptr;
  std::size_t settling_ = 0;
  std::condition_variable_any allSettled_;
  std::atomic<std::size_t> openFolders_{0};         // folders kept open for their children
  std::size_t maxOpenFolders_;
  // Listers opening or holding the folder they list (the one opening behind openGate_
  // not counted); the descriptors of listed folders closed so far; and the listers
  // waiting for one (raised and lowered under mutex_). Once an open was refused for the
  // limit, no further folder is kept open for its children.
  std::atomic<unsigned> listers_{0};
  std::atomic<std::uint64_t> descriptorsClosed_{0};
  std::atomic<unsigned> descriptorWaiters_{0};
  std::condition_variable_any descriptorFreed_;
  std::atomic<bool> descriptorsShort_{false};
  std::mutex openGate_;  // held by the one lister opening while descriptorsShort_
  std::unique_ptr<WorkerState> consumerState_;
  // A worker's failure, set once under mutex_; failed_ (release) publishes it.
  std::exception_ptr failure_;
  std::atomic<bool> failed_{false};
  std::vector<std::thread> threads_;
};

}  // namespace veltrum::scan::detail
