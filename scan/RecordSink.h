// The record sink: how a scan that makes its own records (the folder scan, the CSV
// re-import, the portable-device scan) hands them to the engine's store. It owns the
// steps every such source shares, so they read the same whatever the source:
//   - the root is record 5, a folder without a parent (a root path too long for one name
//     hangs below folders 6 to 23 that carry its leading parts);
//   - every other record takes the next number, in the order it is added (from 24, or
//     from 5 for a listing without a single root);
//   - it is linked to its parent folder, by pointer and by number;
//   - it is appended to the file list, a folder to the folder list too, and indexed
//     under its number when that number has no entry yet;
//   - it counts the files and folders taken and the share of the source done, and
//     reports them through the engine's OnProgress, so every source shows the same
//     figures;
//   - it marks the folders that could not be read whole (kRecordNotRead) and names
//     them in the engine's UnreadFolders; the folders above them are told by the
//     totals (MarkHoldersOfUnread, scan/detail/FolderSums.h), which also clear the mark
//     when what fell short is gone or read again.
//
// Threading: one thread feeds a sink, the one that runs the scan and so owns the
// engine's store until the scan ends. Records may be made on other threads (the folder
// walker's workers do), but only that thread adds them. NumberAppended may spread its
// work over threads of its own; it returns when all of it is done. The engine's
// progress counts may be read from any thread meanwhile.
//
// The NTFS table pass does not use the sink: its records carry the numbers the disk
// gave them, arrive in table order with their parents often not seen yet, and are
// placed by TNTFS_FILES::AddMFTRecord (scan/RecordPlacement.cpp), which merges
// extension records and parent placeholders that no other source has.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

class RecordSink {
 public:
  static constexpr std::uint64_t kFirstEntryRecNo = 24;

  // Numbers the records added after the root from firstRecNo on.
  explicit RecordSink(TNTFS_FILES& engine, std::uint64_t firstRecNo = kFirstEntryRecNo)
      : engine_(engine), nextRecNo_(firstRecNo) {}
  RecordSink(const RecordSink&) = delete;
  RecordSink& operator=(const RecordSink&) = delete;

  // The root folder, record 5, named name.
  PMFT_RECORD AddRoot(std::u16string_view name, double modified = 0);
  // The root folder named by the last of pathParts, below folders numbered from 6 that
  // carry the leading parts, each holding the next; only the root has a date.
  PMFT_RECORD AddRoot(std::span<const std::u16string_view> pathParts, double modified);

  // Numbers a record the caller made and filled, links it below parent (nil: a top
  // folder of a listing without one root) and adds it to the lists. Returns record.
  PMFT_RECORD AddFolder(PMFT_RECORD record, PMFT_RECORD parent);
  PMFT_RECORD AddFile(PMFT_RECORD record, PMFT_RECORD parent);

  // The fast path of a source that adds millions of records on the thread the rest of
  // the scan waits for: the record is only appended, with its parent's position in
  // FFileList noted; its number, links and index entries are written by NumberAppended,
  // from the positions, on several threads. The numbers are those AddFile/AddFolder
  // would have given. The caller has marked a folder as one (the fast path touches no
  // record until then). Returns the record's position in FFileList. On failure nothing
  // is appended.
  std::uint32_t Append(PMFT_RECORD record, bool folder, std::uint32_t parentPosition) {
    if (numberedByCaller_) NumberAppended();
    if (parents_.empty()) StartAppending();
    parents_.push_back(parentPosition);
    try {
      return AppendToLists(record, folder);
    } catch (...) {
      parents_.pop_back();
      throw;
    }
  }
  // The fast path of a source that also numbers and links the records itself, on
  // threads of its own: the record is only appended. The caller gives it the number
  // RecNoAt(the position returned) and links it to its parent, a record added before
  // it, by pointer and by number; NumberAppended then only indexes it. A run of such
  // records is not mixed with Append's: an Append numbers them first, and the other way
  // round. On failure nothing is appended.
  std::uint32_t AppendNumbered(PMFT_RECORD record, bool folder) {
    if (!parents_.empty()) NumberAppended();
    if (!numberedByCaller_) {
      StartAppending();
      numberedByCaller_ = true;
    }
    return AppendToLists(record, folder);
  }
  // The number of the record at a position of FFileList, also of one appended and not
  // numbered yet.
  std::uint64_t RecNoAt(std::size_t position) const;

  // Numbers, links and indexes what Append appended, indexes what AppendNumbered did.
  // Any other add does it first.
  void NumberAppended();

  // Progress: the files and folders taken (each returns the count so far), and the
  // share of the whole source done, from 0 to 1.
  std::int64_t CountFile() { return ++files_; }
  std::int64_t CountFolder() { return ++folders_; }
  void AddDone(double share) { done_ += share; }
  std::int64_t Files() const { return files_; }
  std::int64_t Folders() const { return folders_; }
  // Tells the engine's OnProgress the counts, with the share done as a percentage, or
  // with percent when the source measures it otherwise.
  void ReportProgress();
  void ReportProgress(int percent);

  // The folder at a position of FFileList could not be read whole: what it holds, or
  // its size, is unknown. Marked once its path can be built, by ApplyUnreadMarks.
  void MarkUnread(std::uint32_t position) { unread_.push_back(position); }
  // Marks the folders MarkUnread noted, names them in the engine's UnreadFolders and
  // tells every folder above them that its totals are lower bounds. Their records are
  // numbered and linked (NumberAppended first when they came by Append).
  void ApplyUnreadMarks();

 private:
  PMFT_RECORD AddFolderRecord(PMFT_RECORD record, std::uint64_t recNo, PMFT_RECORD parent);
  void StartAppending();
  std::uint32_t AppendToLists(PMFT_RECORD record, bool folder) {
    if (folder) folderPositions_.push_back(static_cast<std::uint32_t>(engine_.FFileList.size()));
    try {
      engine_.AppendUnindexed(record, folder);
    } catch (...) {
      if (folder) folderPositions_.pop_back();
      throw;
    }
    return static_cast<std::uint32_t>(engine_.FFileList.size() - 1);
  }

  TNTFS_FILES& engine_;
  std::uint64_t nextRecNo_;
  // The records appended but not numbered yet: they start at these positions in
  // FFileList and FDirList and take numbers from firstAppendedRecNo_ on.
  std::size_t firstAppended_ = 0;
  std::size_t firstAppendedFolder_ = 0;
  std::uint64_t firstAppendedRecNo_ = 0;
  // Per record appended, its parent's position in FFileList; per folder appended, its
  // own position.
  std::vector<std::uint32_t> parents_;
  std::vector<std::uint32_t> folderPositions_;
  bool numberedByCaller_ = false;  // the records appended came by AppendNumbered
  std::int64_t files_ = 0;
  std::int64_t folders_ = 0;
  double done_ = 0.0;
  std::vector<std::uint32_t> unread_;  // FFileList positions of folders not read whole
};

}  // namespace veltrum::scan
