// The directory scanner: fills a slow-mode engine from a folder tree.
//
// One record per directory entry. All entries of a folder are numbered, in listing
// order, before any of its sub-folders is descended into; the root is record 5 and the
// entries count from 24. FolderWalker reads the folders and makes the entries' records
// on worker threads; this file numbers them, links them to their parents and adds them
// to the lists, strictly in depth-first order on the scan thread, so the records, their
// order and the totals are the same for any number of workers.
//
// Why workers: a folder scan is one statx per entry plus the first touch of the records'
// memory; on one thread the benchmark tree (1.09 million entries) took 5 to 7 s, with
// eight listing threads 1.1 to 1.9 s on the same machine in the same minutes.
//
// What is read: apparent size, allocated size (st_blocks x 512), the three dates in
// UTC (creation only where the file system keeps a birth time), attributes made from
// the mode (0x10 folder, 0x400 symbolic link, 0x01 when no write bit is set, 0x02 for
// a name beginning with a dot) and, for files with more than one link, the inode: the
// second and later names of a file carry DoNotCountFlag so that its allocated size is
// counted once. Symbolic links are recorded as files and never followed; a folder on
// another device (a mount point) is recorded but not entered, and a root on a kernel
// pseudo file system (proc, sysfs, ...) is not listed at all. A folder that cannot be
// opened or read stays empty (or keeps what was read) and the scan goes on; a folder
// that may be read but not searched keeps its entries by name and kind, without sizes.
// Such folders are marked in their records (kRecordNotRead, and kRecordHoldsUnread
// above them), listed in the engine's UnreadFolders, counted and named in a warning,
// and detailed in the debug log.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_set>

#include "platform/DirectoryReader.h"
#include "platform/FileNames.h"
#include "platform/Mounts.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/DirectoryScan.h"
#include "scan/detail/FolderWalker.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace detail {
namespace {

// The source without its trailing separators; the file-system root stays "/".
std::u16string WithoutTrailingSeparator(std::u16string path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

std::string ErrorText(int error) { return std::strerror(error); }

class FolderScan {
 public:
  explicit FolderScan(TNTFS_FILES& engine) : engine_(engine) {}

  PMFT_RECORD MakeRootRecord(double modified) {
    PMFT_RECORD root = NewMFTRecord();
    root->RecNo = 5;
    root->FileRecFlags = kRecordIsFolder;
    root->ModifiedDate = modified;
    SetRecordName(*root, engine_.FSource);
    engine_.AddToFileList(root);
    engine_.AddToDirList(root);
    return root;
  }

  void Walk(FolderWalker& walker, PMFT_RECORD root) {
    struct Step {
      FolderJob* job;      // nil: a progress report after a sub-folder's subtree
      PMFT_RECORD record;
      double share;
    };
    RecordPoolUse poolUse;
    std::vector<Step> stack{{walker.Root(), root, 1.0}};
    std::vector<Step> subFolders;
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      if (!step.job) {
        Report();
        continue;
      }
      if (step.record != root && engine_.FCancelled.load(std::memory_order_relaxed)) break;
      FolderListing& listing = walker.Await(step.job);
      LogProblems(listing, step.record);
      subFolders.clear();
      for (WalkEntry& entry : listing.entries) {
        PMFT_RECORD record = TakeRecord(entry, step.record);
        if (entry.child) subFolders.push_back({entry.child, record, 0.0});
        // A sub-folder listed by name only: nothing of it could be read.
        if (IsNotRead(*record) && IsFolder(*record)) MarkUnread(record);
      }
      walker.Release(step.job);
      if (subFolders.empty()) {
        progress_ += step.share;
        Report();
        continue;
      }
      const double share = step.share / static_cast<double>(subFolders.size());
      for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it) {
        stack.push_back({nullptr, nullptr, 0.0});
        stack.push_back({it->job, it->record, share});
      }
    }
  }

  void ReportFinal() {
    Report(100);
    const std::vector<std::u16string>& unread = engine_.UnreadFolders;
    if (unread.empty()) return;
    // The first few are named here; the window lists them all.
    std::string text = "Could not read " + std::to_string(unread.size()) +
                       (unread.size() == 1 ? " folder; what it holds was left out: "
                                           : " folders; what they hold was left out: ");
    const std::size_t named = std::min(unread.size(), TNTFS_FILES::kUnreadFoldersNamed);
    for (std::size_t i = 0; i < named; ++i) {
      if (i > 0) text += ", ";
      text += platform::EncodeFileName(unread[i]);
    }
    if (unread.size() > named) text += " and " + std::to_string(unread.size() - named) + " more";
    engine_.AddWarning(std::move(text));
  }

 private:
  // Takes over a record the walker made: number, parent and hard-link flag.
  PMFT_RECORD TakeRecord(WalkEntry& entry, PMFT_RECORD parent) {
    PMFT_RECORD record = entry.record;
    record->RecNo = nextRecNo_++;
    record->ParentRec = parent->RecNo;
    record->ParentMFTRec = parent;
    const bool folder = IsFolder(*record);
    // Further names of a hard-linked file: counted in sizes, not in allocated sizes.
    if (!folder && entry.links > 1 && !linkedInodes_.insert(entry.inode).second) {
      record->DoNotCountFlag = true;
    }
    engine_.AddToFileList(record);
    entry.record = nullptr;  // the engine's now
    if (folder) {
      engine_.AddToDirList(record);
      ++folders_;
    } else {
      ++files_;
    }
    return record;
  }

  void LogProblems(const FolderListing& listing, PMFT_RECORD folder) {
    if (listing.openError == 0 && listing.readError == 0 && listing.vanished == 0 && listing.unstated == 0) return;
    if (listing.openError != 0 || listing.readError != 0 || listing.unstated != 0) MarkUnread(folder);
    std::string text = "SlowScanFolder - " + GetFullPathBytes(folder) + ": ";
    if (listing.openError) text += "cannot open: " + ErrorText(listing.openError);
    if (listing.readError) text += "listing stopped: " + ErrorText(listing.readError);
    if (listing.vanished) text += std::to_string(listing.vanished) + " entries vanished while listed";
    if (listing.unstated) {
      text += std::to_string(listing.unstated) + " entries listed by name only: " + ErrorText(listing.statError);
    }
    DebugLog(text);
  }

  // A folder whose content is (partly) unknown: marked, named for the warning, and every
  // folder above it told that its totals are lower bounds. The walk up stops at the
  // first folder told already, since all above it were told with it.
  void MarkUnread(PMFT_RECORD folder) {
    folder->FileFlags |= kRecordNotRead;
    engine_.UnreadFolders.push_back(GetFullPath(folder));
    for (PMFT_RECORD up = folder->ParentMFTRec; up && (up->FileFlags & kRecordHoldsUnread) == 0;
         up = up->ParentMFTRec) {
      up->FileFlags |= kRecordHoldsUnread;
    }
  }

  void Report(int percent = -1) {
    if (!engine_.OnProgress) return;
    if (percent < 0) percent = static_cast<int>(std::trunc(progress_ * 100.0));
    engine_.OnProgress(engine_.index, percent, files_, folders_);
  }

  TNTFS_FILES& engine_;
  std::int32_t nextRecNo_ = 24;
  std::int32_t folders_ = 0;
  std::int32_t files_ = 0;
  double progress_ = 0.0;
  std::unordered_set<std::uint64_t> linkedInodes_;
};

}  // namespace

// Two listing threads per processor the process may use (its affinity mask, so that a
// scan confined to two cores starts four threads, not eight), up to eight, besides the
// scan thread, which lists too while it waits. Listing threads often wait in the
// kernel (fresh pages, directory locks), so two per processor keep the processors
// busy; beyond eight the consumer's own share of the work (numbering and list appends)
// and the file system's locks leave little to gain. A single processor gets none.
unsigned DefaultScanWorkers() {
  const unsigned usable = platform::UsableProcessorCount();
  return usable > 1 ? std::min(2 * usable, 8u) : 0;
}

void ScanFolderTree(TNTFS_FILES& engine, unsigned workers) {
  engine.FSource = WithoutTrailingSeparator(engine.FSource);
  if (engine.FSource.size() > 255) {
    // A root name holds at most 255 units; a cut name would give every record a wrong
    // path, so such a root is refused rather than scanned under a name it does not have.
    throw EScanError("The folder path is longer than 255 characters: " +
                     platform::EncodeFileName(engine.FSource));
  }
  const std::string rootPath = platform::EncodeFileName(engine.FSource);
  int error = 0;
  // The root is opened as named (a link given as the target is followed); nothing
  // below it is.
  platform::UniqueFd rootFd = platform::OpenFolder(rootPath, error);
  FolderScan scan(engine);
  platform::FileStatus rootStat;
  double modified = 0.0;
  if (rootFd && platform::StatOpen(rootFd.Get(), rootStat) == 0)
    modified = platform::UnixTimeToDayCount(rootStat.modifiedSec, rootStat.modifiedNsec);
  PMFT_RECORD root = scan.MakeRootRecord(modified);

  DebugLog("DoSlowMode - SlowScanFolder");
  DebugLog("SlowScanFolder Start");
  if (engine.FShiftHeld) DebugLog("Force use XP compatible file scanning");
  if (!rootFd) {
    // Not one entry could be read: that is a failed scan, not an empty folder.
    DebugLog("SlowScanFolder - " + rootPath + ": cannot open: " + ErrorText(error));
    throw EScanError("Cannot open the folder \"" + rootPath + "\": " + ErrorText(error));
  } else if (const std::string type = platform::FileSystemTypeOfFolder(rootFd.Get());
             platform::IsPseudoFileSystem(type)) {
    DebugLog("SlowScanFolder - " + rootPath + " is on the pseudo file system " + type +
             ", not scanned");
  } else {
    FolderWalker::Options options;
    options.workers = workers;
    options.allocatedIsSize = engine.FShiftHeld;
    FolderWalker walker(std::move(rootFd), rootStat.device, options);
    scan.Walk(walker, root);
  }
  scan.ReportFinal();
}

}  // namespace detail

void TNTFS_FILES::DoSlowMode() {
  if (ScanPortableDevice()) return;
  detail::ScanFolderTree(*this, detail::DefaultScanWorkers());
}

}  // namespace veltrum::scan
