// The listing side of the directory scanner: reads folders (getdents64 + statx per
// entry) on worker threads ahead of the scanner, which consumes the listings strictly in
// depth-first order and alone makes records. Because records, numbers and list order
// come only from the consumer, the result is the same for any number of workers.
//
// Workers take pending folders last-in first-out, which keeps them close to the
// consumer's depth-first position; finished listings not yet consumed are capped, and
// a folder the consumer needs that no worker has taken is listed on the consumer's own
// thread, so the consumer never waits for a worker that waits for it.
//
// The walk follows no symbolic links (folders are opened O_NOFOLLOW relative to their
// parent and entries are stat'ed AT_SYMLINK_NOFOLLOW) and does not descend into a
// folder on another device than the root (a mount point is listed as a folder but not
// entered). No recursion: depth is bounded only by memory.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"

namespace veltrum::scan::detail {

struct FolderJob;

// One entry of a listed folder, with what its record needs.
struct WalkEntry {
  std::uint32_t nameOffset;  // into FolderListing::names, UTF-16 units
  std::uint16_t nameLength;
  bool isFolder;
  bool isSymlink;
  bool readOnly;             // no write permission bit at all
  FolderJob* child;          // the folder to descend into; nil when not descended
  std::uint64_t size;
  std::uint64_t allocated;   // st_blocks * 512
  std::uint64_t inode;
  std::uint32_t links;
  double modified, accessed, created;  // day counts, UTC; created 0 when unknown
};

struct FolderListing {
  std::vector<WalkEntry> entries;
  std::u16string names;  // the entries' names, decoded losslessly
  int openError = 0;     // errno when the folder could not be opened
  int readError = 0;     // errno when listing stopped early (entries so far are kept)
  int vanished = 0;      // entries that disappeared between listing and statx
};

class FolderWalker {
 public:
  struct Options {
    unsigned workers = 0;                     // threads besides the consumer
    std::size_t maxBufferedEntries = 1 << 15;  // finished, unconsumed entries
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
  // Frees the listing's memory; the job's children stay valid.
  void Release(FolderJob* job);

 private:
  struct WorkerState;
  void WorkerLoop();
  void List(FolderJob* job, WorkerState& state);
  void Publish(FolderJob* job, std::vector<std::unique_ptr<FolderJob>>& children);
  platform::UniqueFd OpenJob(FolderJob* job, int& error);

  std::uint64_t rootDevice_;
  FolderJob* root_ = nullptr;
  Options options_;
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable listingDone_;
  std::vector<FolderJob*> pending_;                 // guarded by mutex_
  std::vector<std::unique_ptr<FolderJob>> jobs_;    // owns every job, flat (no recursion)
  std::size_t buffered_ = 0;                        // guarded by mutex_
  bool stopping_ = false;                           // guarded by mutex_
  bool throttled_ = false;       // too much listed ahead: workers wait until half is used
  unsigned idleWorkers_ = 0;     // guarded by mutex_; wake-ups only when someone waits
  FolderJob* awaited_ = nullptr; // the listing the consumer waits for, guarded by mutex_
  std::atomic<std::size_t> openFolders_{0};         // folders kept open for their children
  std::size_t maxOpenFolders_;
  std::unique_ptr<WorkerState> consumerState_;
  std::vector<std::thread> threads_;
};

}  // namespace veltrum::scan::detail
