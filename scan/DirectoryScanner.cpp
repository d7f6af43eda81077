// The directory scanner: fills a slow-mode engine from a folder tree.
//
// One record per directory entry. All entries of a folder are numbered, in listing
// order, before any of its sub-folders is descended into; the root is record 5 and the
// entries count from 24. FolderWalker reads the folders and makes the entries' records
// on worker threads; this file adds them to the lists strictly in depth-first order on
// the scan thread, so the records, their order and the totals are the same for any
// number of workers. The scan thread only appends pointers and notes each record's
// parent: writing numbers and parent links would reach into every record, each a cache
// miss on memory another core wrote, on the one thread the walk waits for. They are
// written after the walk, on several threads, from the positions in the list (the
// record sink's Append and NumberAppended, scan/RecordSink.h).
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
#include "scan/RecordSink.h"
#include "scan/detail/DirectoryScan.h"
#include "scan/detail/FolderWalker.h"
#include "scan/detail/RecordPool.h"
#include "platform/PathParts.h"
#include "platform/ErrorText.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace detail {
namespace {

using platform::ErrorText;

class FolderScan {
 public:
  explicit FolderScan(TNTFS_FILES& engine) : engine_(engine), sink_(engine) {}

  // The root record, named after the source. A record's name holds at most 255 units,
  // so a longer root path is split at its separators: folders above the root (records
  // 6 to 23, which no listed entry takes, without date or entries of their own) carry
  // the leading parts, and every full path still reads as the path it is.
  PMFT_RECORD MakeRootRecord(double modified) {
    const std::vector<std::u16string_view> parts = SplitRootPath(engine_.FSource);
    PMFT_RECORD root = sink_.AddRoot(parts, modified);
    rootPosition_ = static_cast<std::uint32_t>(engine_.FFileList.size() - 1);
    return root;
  }

  static constexpr std::size_t kMaxNameUnits = 255;
  static constexpr std::size_t kMostLeadingParts = RecordSink::kFirstEntryRecNo - kRootFolderRecNo - 1;

  static std::vector<std::u16string_view> SplitRootPath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    while (path.size() > kMaxNameUnits) {
      // The longest head that ends before a separator and fits one name; the root "/"
      // stands alone when the first name fills a record by itself.
      const std::size_t cut = path.rfind(u'/', kMaxNameUnits);
      if (cut == std::u16string_view::npos || parts.size() == kMostLeadingParts) {
        throw EScanError("The folder path is too long to be scanned: " + platform::EncodeFileName(path));
      }
      parts.push_back(path.substr(0, cut == 0 ? 1 : cut));
      path.remove_prefix(cut + 1);
    }
    parts.push_back(path);
    return parts;
  }

  // Takes the walker's listings in depth-first order and appends their records to the
  // lists, noting each one's parent; NumberAndLink writes numbers and links afterwards.
  void Walk(FolderWalker& walker) {
    struct Step {
      FolderJob* job;        // nil: a progress report after a sub-folder's subtree
      std::uint32_t folder;  // its position in FFileList
      double share;
    };
    RecordPoolUse poolUse;
    std::vector<Step> stack{{walker.Root(), rootPosition_, 1.0}};
    std::vector<Step> subFolders;
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      if (!step.job) {
        Report();
        continue;
      }
      if (step.folder != rootPosition_ && engine_.FCancelled.load(std::memory_order_relaxed)) break;
      FolderListing& listing = walker.Await(step.job);
      NoteProblems(listing, step.folder);
      subFolders.clear();
      for (WalkEntry& entry : listing.entries) {
        const std::uint32_t position = Append(entry, step.folder);
        if (entry.child) subFolders.push_back({entry.child, position, 0.0});
        // A sub-folder listed by name only: nothing of it could be read.
        const TMFT_RECORD& record = *engine_.FFileList[position];
        if (IsNotRead(record) && IsFolder(record)) unread_.push_back(position);
      }
      walker.Release(step.job);
      if (subFolders.empty()) {
        progress_ += step.share;
        Report();
        continue;
      }
      const double share = step.share / static_cast<double>(subFolders.size());
      for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it) {
        stack.push_back({nullptr, 0, 0.0});
        stack.push_back({it->job, it->folder, share});
      }
    }
  }

  // Gives the records appended by the walk their numbers, parents and index entries.
  void NumberAndLink() { sink_.NumberAppended(); }

  // Folders whose content is (partly) unknown, once the records are linked: marked,
  // named for the warning, and every folder above them told that its totals are lower
  // bounds. The walk up stops at the first folder told already, since all above it were
  // told with it.
  void MarkUnread() {
    for (const std::uint32_t position : unread_) {
      PMFT_RECORD folder = engine_.FFileList[position];
      folder->FileFlags |= kRecordNotRead;
      engine_.UnreadFolders.push_back(GetFullPath(folder));
      for (PMFT_RECORD up = folder->ParentMFTRec; up && (up->FileFlags & kRecordHoldsUnread) == 0;
           up = up->ParentMFTRec) {
        up->FileFlags |= kRecordHoldsUnread;
      }
    }
    unread_.clear();
  }

  // The folders that could not be read completely, once their paths can be built.
  void LogProblems() {
    for (const Problem& problem : problems_) {
      std::string text = "SlowScanFolder - " + GetFullPathBytes(engine_.FFileList[problem.folder]) + ": ";
      if (problem.openError) text += "cannot open: " + ErrorText(problem.openError);
      if (problem.readError) text += "listing stopped: " + ErrorText(problem.readError);
      if (problem.vanished) text += std::to_string(problem.vanished) + " entries vanished while listed";
      if (problem.unstated) {
        text += std::to_string(problem.unstated) + " entries listed by name only: " + ErrorText(problem.statError);
      }
      DebugLog(text);
    }
    problems_.clear();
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
  struct Problem {
    std::uint32_t folder;  // position in FFileList
    int openError, readError, vanished, unstated, statError;
  };

  // Takes over a record the walker made: appended with its parent noted, and the
  // hard-link flag set. Returns its position in FFileList.
  std::uint32_t Append(WalkEntry& entry, std::uint32_t parent) {
    // Further names of a hard-linked file: counted in sizes, not in allocated sizes.
    if (!entry.folder && entry.links > 1 && !linkedInodes_.insert(entry.inode).second) {
      entry.record->DoNotCountFlag = true;
    }
    const std::uint32_t position = sink_.Append(entry.record, entry.folder, parent);
    entry.record = nullptr;  // the engine's now
    if (entry.folder) {
      ++folders_;
    } else {
      ++files_;
    }
    return position;
  }

  void NoteProblems(const FolderListing& listing, std::uint32_t folder) {
    if (listing.openError == 0 && listing.readError == 0 && listing.vanished == 0 && listing.unstated == 0) return;
    if (listing.openError != 0 || listing.readError != 0 || listing.unstated != 0) unread_.push_back(folder);
    problems_.push_back(
        {folder, listing.openError, listing.readError, listing.vanished, listing.unstated, listing.statError});
  }

  void Report(int percent = -1) {
    if (!engine_.OnProgress) return;
    if (percent < 0) percent = static_cast<int>(std::trunc(progress_ * 100.0));
    engine_.OnProgress(engine_.index, percent, files_, folders_);
  }

  TNTFS_FILES& engine_;
  RecordSink sink_;
  std::uint32_t rootPosition_ = 0;
  std::vector<Problem> problems_;
  std::vector<std::uint32_t> unread_;  // FFileList positions of folders not read whole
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
  engine.FSource = platform::WithoutTrailingSlashes(engine.FSource);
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
  scan.MakeRootRecord(modified);

  DebugLog("DoSlowMode - SlowScanFolder");
  DebugLog("SlowScanFolder Start");
  if (engine.FShiftHeld) DebugLog("Force use XP compatible file scanning");
  if (!rootFd) {
    // Not one entry could be read: that is a failed scan, not an empty folder.
    DebugLog("SlowScanFolder - " + rootPath + ": cannot open: " + ErrorText(error));
    throw EScanError("Cannot open the folder \"" + rootPath + "\": " + ErrorText(error));
  } else if (const std::string type = platform::FileSystemTypeOfFolder(rootFd.Get());
             platform::IsPseudoFileSystem(type)) {
    // Its entries are the kernel's views, not files that take space: an empty result
    // would read as an empty folder, so the target is refused.
    DebugLog("SlowScanFolder - " + rootPath + " is on the pseudo file system " + type + ", not scanned");
    throw EScanError("Cannot scan \"" + rootPath + "\": it is a " + type +
                     " pseudo file system, which holds no files on a disk");
  } else {
    FolderWalker::Options options;
    options.workers = workers;
    options.allocatedIsSize = engine.FShiftHeld;
    FolderWalker walker(std::move(rootFd), rootStat.device, options);
    try {
      scan.Walk(walker);
    } catch (...) {
      scan.NumberAndLink();  // what the lists hold stays whole
      scan.MarkUnread();
      throw;
    }
  }
  scan.NumberAndLink();
  scan.MarkUnread();
  scan.LogProblems();
  scan.ReportFinal();
}

}  // namespace detail

void TNTFS_FILES::DoSlowMode() {
  if (ScanPortableDevice()) return;
  detail::ScanFolderTree(*this, detail::DefaultScanWorkers());
}

}  // namespace veltrum::scan
