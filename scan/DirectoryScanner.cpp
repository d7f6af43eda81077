// The directory scanner: fills a slow-mode engine from a folder tree.
//
// One record per directory entry. All entries of a folder are numbered, in listing
// order, before any of its sub-folders is descended into; the root is record 5 and the
// entries count from 24. FolderWalker reads the folders and makes the entries' records
// on worker threads; this file adds them to the lists strictly in depth-first order on
// the scan thread, so the records, their order and the totals are the same for any
// number of workers. The scan thread only appends pointers and adds up the totals
// from what the listings carry: writing numbers and parent links would reach into every
// record, each a cache miss on memory another core wrote, on the one thread the walk
// waits for. It hands each listing back with the numbers its records take (the record
// sink's AppendNumbered and RecNoAt, scan/RecordSink.h), and the listing threads write
// them while the walk goes on (FolderWalker::Settle); the totals and Children lists are
// written into each folder once its subtree is walked, as CalculateDirSizes would make
// them (scan/detail/FolderSums.h), which then keeps them. Nothing is left for after
// the walk but the index arrays.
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
// counted once. Symbolic links are recorded as files and never followed; a mount point
// (a folder on another device, or a folder bound there) is recorded, marked
// (kRecordMountPoint) but not entered, and a root on a kernel pseudo file system (proc,
// sysfs, ...) is not listed at all. A folder that cannot be opened or read stays empty
// (or keeps what was read) and the scan goes on; a folder that may be read but not
// searched keeps its entries by name and kind, without sizes. Folders the limit of open
// files kept closed (after the walk waited for its own) are named as such in a warning
// of their own.
// Such folders are marked by the record sink (kRecordNotRead, and kRecordHoldsUnread
// above them), listed in the engine's UnreadFolders, counted and named in a warning,
// and detailed in the debug log.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/pure/FileNames.h"
#include "platform/HugePageChunk.h"
#include "platform/Mounts.h"
#include "platform/pure/MessageText.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordSink.h"
#include "scan/detail/DirectoryScan.h"
#include "scan/detail/FolderSums.h"
#include "scan/detail/FolderWalker.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/RecordPrefaulter.h"
#include "platform/pure/PathParts.h"
#include "platform/ErrorText.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace detail {
namespace {

using platform::ErrorText;

// Record memory kept faulted in ahead of the listing threads: what they fill in some
// tens of milliseconds. Given back at the end of the walk, before the totals add their
// lists, so the scan's peak stays where it was.
constexpr std::size_t kPrefaultWindow = std::size_t(2) << 20;

class FolderScan {
 public:
  explicit FolderScan(TNTFS_FILES& engine) : engine_(engine), sink_(engine), files_(engine.FolderScanState()) {
    if (files_) *files_ = {};
  }

  // The root record, named after the source. A record's name holds at most 255 units,
  // so a longer root path is split at its separators: folders above the root (records
  // 6 to 23, which no listed entry takes, without date or entries of their own) carry
  // the leading parts, and every full path still reads as the path it is.
  PMFT_RECORD MakeRootRecord() {
    const std::vector<std::u16string_view> parts = SplitRootPath(engine_.FSource);
    PMFT_RECORD root = sink_.AddRoot(parts, 0.0);
    rootPosition_ = static_cast<std::uint32_t>(engine_.FFileList.size() - 1);
    return root;
  }

  // Which file the record at a position is, so that a command can tell it from what
  // takes its place later.
  void NoteInode(std::size_t position, std::uint64_t inode) {
    if (!files_) return;
    std::vector<std::uint64_t>& inodes = files_->Inodes;
    if (inodes.size() <= position) inodes.resize(position + 1, 0);
    inodes[position] = inode;
  }
  void NoteRoot(const platform::FileStatus& status) {
    if (files_) files_->Device = status.device;
    NoteInode(rootPosition_, status.inode);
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
        throw EScanError(platform::Said("The folder path is too long to be scanned: %1")
                             .Text(platform::QuotedInput(platform::EncodeFileName(path))));
      }
      parts.push_back(path.substr(0, cut == 0 ? 1 : cut));
      path.remove_prefix(cut + 1);
    }
    parts.push_back(path);
    return parts;
  }

  // Takes the walker's listings in depth-first order and appends their records to the
  // lists; the walker numbers and links each listing's records on its threads, and
  // IndexAppended indexes them afterwards. The totals are added up on the way: each
  // folder's entries as they are appended, and what lies below a folder once its whole
  // subtree is walked.
  void Walk(FolderWalker& walker) {
    struct Step {
      FolderJob* job;
      std::uint32_t folder;  // its position in FFileList
      double share;
      bool walked;  // the folder's subtree is walked: its totals, a progress report
    };
    RecordPoolUse poolUse;
    std::vector<Step> stack{{walker.Root(), rootPosition_, 1.0, false}};
    std::vector<Step> subFolders;
    while (!stack.empty()) {
      const Step step = stack.back();
      stack.pop_back();
      if (step.walked) {
        CloseFrame();
        walker.Forget(step.job);
        sink_.ReportProgress();
        continue;
      }
      if (step.folder != rootPosition_ && engine_.FCancelled.load(std::memory_order_relaxed)) {
        // The folders not listed yet are marked once the walker has settled them.
        cutShort_.push_back(step.folder);
        for (const Step& left : stack)
          if (!left.walked) cutShort_.push_back(left.folder);
        break;
      }
      FolderListing& listing = walker.Await(step.job);
      NoteProblems(listing, step.folder);
      OpenFrame(step.folder, listing.entries.size());
      subFolders.clear();
      const std::size_t first = engine_.FFileList.size();
      // Whatever happens, the records taken get their numbers and links.
      const auto settle = [&] {
        walker.Settle(step.job, sink_.RecNoAt(first), sink_.RecNoAt(step.folder), engine_.FFileList[step.folder]);
      };
      try {
        for (WalkEntry& entry : listing.entries) {
          const std::uint32_t position = Append(entry, listing);
          if (entry.child) subFolders.push_back({entry.child, position, 0.0, false});
          // A sub-folder listed by name only: nothing of it could be read. (Only such
          // listings are asked: a record is memory another core wrote.)
          if (listing.unstated != 0 && entry.folder && IsNotRead(*entry.record)) sink_.MarkUnread(position);
        }
      } catch (...) {
        settle();
        throw;
      }
      settle();
      FaultInFileListAhead();
      if (subFolders.empty()) {
        sink_.AddDone(step.share);
        sink_.ReportProgress();
        continue;
      }
      const double share = step.share / static_cast<double>(subFolders.size());
      for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it) {
        stack.push_back({it->job, it->folder, 0.0, true});
        stack.push_back({it->job, it->folder, share, false});
      }
    }
    if (!stack.empty()) return;  // cancelled: CalculateDirSizes adds up what was read
    CloseFrame();  // the root's
    // Folders above the root (a root path too long for one name), or an entry 10 named
    // as a table's upper-case file, are left to CalculateDirSizes.
    totalsAddedUp_ = engine_.FFileList[rootPosition_]->ParentMFTRec == nullptr &&
                     AllocationCorrection(engine_.FFileList).None();
  }

  // Whether Walk added up every total exactly as CalculateDirSizes would.
  bool TotalsAddedUp() const { return totalsAddedUp_; }

  // Gives the records appended by the walk their index entries (the walker numbered
  // and linked them).
  void IndexAppended() { sink_.NumberAppended(); }

  // Folders whose content is (partly) unknown, once the records are linked: marked,
  // named for the warning, and the folders above them told. Those a cancel left unread
  // are marked too, for the totals to tell the folders above them; they are no failure
  // and no warning names them.
  void MarkUnread() {
    sink_.ApplyUnreadMarks();
    for (const std::uint32_t position : cutShort_) engine_.MarkFolderCutShort(*engine_.FFileList[position]);
    cutShort_.clear();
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
    sink_.ReportProgress(100);
    const std::vector<std::u16string>& unread = engine_.UnreadFolders;
    if (unread.empty()) return;
    // The first few are named here; the window lists them all.
    const std::size_t named = std::min(unread.size(), TFinishedScan::kUnreadFoldersNamed);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < named; ++i)
      paths.push_back(platform::ShownInput(platform::EncodeFileName(unread[i]), platform::kShownPathLength));
    engine_.AddWarning(platform::Counted("Could not read %1 folder; what it holds was left out: %2",
                                         "Could not read %1 folders; what they hold was left out: %2", unread.size())
                           .List(paths, unread.size() - named));
    if (refusedForLimit_ > 0) {
      engine_.AddWarning(platform::Counted(
          "Too many open files: the system's limit of open files (ulimit -n) left %1 folder unread",
          "Too many open files: the system's limit of open files (ulimit -n) left %1 folders unread", refusedForLimit_));
    }
  }

 private:
  struct Problem {
    std::uint32_t folder;  // position in FFileList
    int openError, readError, vanished, unstated, statError;
  };

  // The totals of a folder being walked: what lies directly in it and below it, and its
  // Children list, written into the folder once its whole subtree is walked. One frame
  // per folder on the path from the root to the folder listed last.
  struct Frame {
    PMFT_RECORD folder;
    TOwnCounts direct;
    SubtreeSum below;
    std::unique_ptr<TRecordList> children;
  };

  void OpenFrame(std::uint32_t folder, std::size_t entries) {
    auto children = std::make_unique<TRecordList>();
    children->reserve(entries);
    frames_.push_back({engine_.FFileList[folder], {}, {}, std::move(children)});
  }

  // An entry of the folder of the top frame: listed among its children and counted. A
  // folder that is not entered (a mount point, or one that could not be read) is walked
  // whole already, with the empty list the totals give every folder.
  void AddToFrame(const WalkEntry& entry, bool furtherName) {
    Frame& frame = frames_.back();
    frame.children->push_back(entry.record);
    const TOwnCounts own = OwnCounts(entry.folder, furtherName, entry.size, entry.allocated, false);
    AddCounts(frame.direct, own);
    frame.below.Add(SubtreeSum::Of(own, entry.modified));
    if (entry.folder && !entry.child) entry.record->Children = new TRecordList;
  }

  // The top frame's folder is walked whole: its totals go into it and up to its parent.
  void CloseFrame() {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    TMFT_RECORD& folder = *frame.folder;
    folder.Children = frame.children.release();
    AddDirect(folder, frame.direct);
    ApplySubtree(folder, frame.below, engine_.FShowMaxModifiedDate);
    if (!frames_.empty()) frames_.back().below.Add(frame.below);
  }

  // Takes over a record the walker made: appended, the hard-link flag set, and counted
  // in its folder's frame (the walker numbers and links it). Returns its position in
  // FFileList.
  std::uint32_t Append(const WalkEntry& entry, FolderListing& listing) {
    // Further names of a hard-linked file: counted in sizes, not in allocated sizes.
    const bool furtherName = !entry.folder && entry.links > 1 && !linkedInodes_.insert(entry.inode).second;
    if (furtherName) entry.record->DoNotCountFlag = true;
    const std::uint32_t position = sink_.AppendNumbered(entry.record, entry.folder);
    NoteInode(position, entry.inode);
    ++listing.taken;  // the engine's now
    AddToFrame(entry, furtherName);
    if (entry.folder) {
      sink_.CountFolder();
    } else {
      sink_.CountFile();
    }
    return position;
  }

  // The file list's room is reserved before the walk; its next pages are faulted in a
  // window at a time, each window in one request, rather than at one fault a page on
  // this thread, which the walk waits for.
  void FaultInFileListAhead() noexcept {
    std::vector<PMFT_RECORD>& list = engine_.FFileList;
    if (list.data() != listData_) {  // moved: grown past its reserved room
      listData_ = list.data();
      faultedTo_ = list.size();
    }
    if (list.size() + kFileListWindow / 2 < faultedTo_) return;
    const std::size_t from = std::max(faultedTo_, list.size());
    const std::size_t to = std::min(list.capacity(), list.size() + kFileListWindow);
    if (to <= from) return;
    const std::span<std::byte> pages = platform::WholePagesIn(listData_ + from, (to - from) * sizeof(PMFT_RECORD));
    if (pages.empty()) return;
    platform::PrefaultForWriting(pages.data(), pages.size());
    faultedTo_ = static_cast<std::size_t>(reinterpret_cast<PMFT_RECORD*>(pages.data() + pages.size()) - listData_);
  }

  void NoteProblems(const FolderListing& listing, std::uint32_t folder) {
    if (listing.openError == 0 && listing.readError == 0 && listing.vanished == 0 && listing.unstated == 0) return;
    if (listing.openError != 0 || listing.readError != 0 || listing.unstated != 0) sink_.MarkUnread(folder);
    if (IsOpenFilesLimit(listing.openError)) ++refusedForLimit_;
    problems_.push_back(
        {folder, listing.openError, listing.readError, listing.vanished, listing.unstated, listing.statError});
  }

  TNTFS_FILES& engine_;
  RecordSink sink_;
  TFolderState* files_;  // which file each record is; nil for an engine not made for a path
  std::uint32_t rootPosition_ = 0;
  std::vector<Problem> problems_;
  std::size_t refusedForLimit_ = 0;  // folders the limit of open files kept closed
  std::vector<std::uint32_t> cutShort_;  // FFileList positions of folders a cancel left unread
  std::unordered_set<std::uint64_t> linkedInodes_;
  std::vector<Frame> frames_;
  bool totalsAddedUp_ = false;
  // The file list as FaultInFileListAhead last saw it, and how far it is faulted in.
  static constexpr std::size_t kFileListWindow = std::size_t(1) << 16;
  PMFT_RECORD* listData_ = nullptr;
  std::size_t faultedTo_ = 0;
};

// Room in the file list for every entry the scan may meet, taken before the walk. A
// list that doubles as it grows copies itself each time into fresh memory: in a scan of
// a million entries that was half of the process's page faults, and old and new are
// resident at once. The file system's count of entries in use bounds what a walk that
// stays on it meets (hard links aside: the list then grows as usual). Room never used
// costs no memory, since pages never touched are never resident; but where the system
// counts every mapping against a commit limit, it is charged, so a folder on a file
// system of many millions of entries reserves no more than 128 MiB; past that the list
// grows as it did. A reservation the system refuses is left out.
void ReserveFileList(TNTFS_FILES& engine, std::uint64_t entriesInUse) {
  constexpr std::uint64_t kMostReserved = std::uint64_t(1) << 24;
  const std::uint64_t wanted = std::min(entriesInUse, kMostReserved) + engine.FFileList.size();
  try {
    engine.FFileList.reserve(static_cast<std::size_t>(wanted));
  } catch (const std::bad_alloc&) {
    DebugLog("SlowScanFolder - no room reserved for " + std::to_string(wanted) + " entries");
  }
}

}  // namespace

// One listing thread per processor the process may use (its affinity mask, so that a
// scan confined to two cores starts one, not seven), the scan thread counted: it lists
// too while it waits. A folder scan keeps every processor busy; a thread more than
// there are processors only takes turns with the others, each switch costing what the
// work of the other would, and a single processor gets no listing thread at all.
// Beyond eight listing threads the file system's locks and the consumer's own share of
// the work leave little to gain.

void ScanFolderTree(TNTFS_FILES& engine, unsigned workers) {
  engine.FSource = platform::WithoutTrailingSlashes(engine.FSource);
  const std::string rootPath = platform::EncodeFileName(engine.FSource);
  int error = 0;
  // The root is opened as named (a link given as the target is followed); nothing
  // below it is.
  platform::UniqueFd rootFd = platform::OpenFolder(rootPath, error);
  FolderScan scan(engine);
  platform::FileStatus rootStat;
  const bool rootStated = rootFd && platform::StatOpen(rootFd.Get(), rootStat) == 0;
  const PMFT_RECORD root = scan.MakeRootRecord();
  if (rootStated) {
    // The root has its dates as every entry below it has (an export writes all three).
    detail::FillDatesFromStatus(*root, rootStat);
    scan.NoteRoot(rootStat);
  }

  DebugLog("DoSlowMode - SlowScanFolder");
  DebugLog("SlowScanFolder Start");
  if (engine.FShiftHeld) DebugLog("Force use XP compatible file scanning");
  if (!rootFd) {
    // Not one entry could be read: that is a failed scan, not an empty folder.
    DebugLog("SlowScanFolder - " + rootPath + ": cannot open: " + ErrorText(error));
    throw EScanError(
        platform::Said("Cannot open the folder %1: %2").Text(platform::QuotedInput(rootPath)).Text(ErrorText(error)));
  } else if (const std::string type = platform::FileSystemTypeOfFolder(rootFd.Get());
             platform::IsPseudoFileSystem(type)) {
    // Its entries are the kernel's views, not files that take space: an empty result
    // would read as an empty folder, so the target is refused.
    DebugLog("SlowScanFolder - " + rootPath + " is on the pseudo file system " + type + ", not scanned");
    throw EScanError(platform::Said("Cannot scan %1: it is a %2 pseudo file system, which holds no files on a disk")
                         .Text(platform::QuotedInput(rootPath))
                         .Text(type));
  } else {
    ReserveFileList(engine, platform::EntriesInUseOnFileSystem(rootFd.Get()));
    FolderWalker::Options options;
    options.workers = workers;
    options.allocatedIsSize = engine.FShiftHeld;
    options.allocationUnit = engine.FolderAllocationUnit();
    // The listing threads make the records; their memory is faulted in ahead of them,
    // by one thread, so that they do not stop for the kernel to clear (or, with huge
    // pages, to compact) each fresh page, and do not contend for it side by side.
    RecordPrefaulter prefaulter(kPrefaultWindow, 1);
    FolderWalker walker(std::move(rootFd), rootStat.device, options);
    try {
      scan.Walk(walker);
    } catch (...) {
      walker.SettleAll();
      scan.IndexAppended();  // what the lists hold stays whole
      scan.MarkUnread();
      throw;
    }
  }
  scan.IndexAppended();
  scan.MarkUnread();
  scan.LogProblems();
  scan.ReportFinal();
  engine.FTotalsAddedUp = scan.TotalsAddedUp();
}

}  // namespace detail

unsigned FolderListingThreads() { return std::min(platform::UsableProcessorCount() - 1, 8u); }

void TNTFS_FILES::DoSlowMode() {
  if (ScanPortableDevice()) return;
  FSourceRead = TSourceKind::Folder;
  detail::ScanFolderTree(*this, FolderListingThreads());
}

}  // namespace veltrum::scan
