// TFinishedScan: what the window and the exports see of one scan target once its scan
// has ended: the records with their roots and totals, and what went wrong. It shows
// nothing of how they were read (sources, indexes, pass state). Read-only, but for
// adding the totals up again after records were marked removed. The scans the window
// holds own their engines, so the records they hand out live as long as they do.
//
// Threads: made on the UI thread after the engine's scan thread has ended; read there,
// and by workers the UI thread starts and waits for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pure/MessageText.h"
#include "platform/removal/SeenPath.h"
#include "scan/MftRecord.h"

namespace veltrum::scan {

class TNTFS_FILES;

// What a scan knows of the capacity of what it read: a folder tree (or a drive) read
// from the disk lies on a file system that can be asked, by its root's path; a volume or
// image read raw states its own in its volume data; a listing (a table dump, a CSV
// export) holds no volume of its own here, and neither does a volume whose data do not
// tell.
struct TScannedCapacity {
  enum class From : std::uint8_t { FileSystem, Volume, Nowhere };
  From from = From::FileSystem;
  std::uint64_t bytes = 0;  // From::Volume only
};

class TFinishedScan {
 public:
  // Takes over an engine whose scan thread has ended (null: an empty one).
  explicit TFinishedScan(std::unique_ptr<TNTFS_FILES> engine);
  // A view of an engine its caller keeps alive for as long as this view.
  explicit TFinishedScan(TNTFS_FILES& engine);
  ~TFinishedScan();
  TFinishedScan(const TFinishedScan&) = delete;
  TFinishedScan& operator=(const TFinishedScan&) = delete;

  // The target as given: the root name of a volume, a dump's path, a folder, a CSV file.
  const std::u16string& Source() const;
  // The records come from a listing file (a table dump or a CSV export), not from the
  // disk as it is now.
  bool IsListing() const;

  // The scan failed; ErrorMessage says why, and nothing it read is shown.
  bool Failed() const;
  const platform::TMessageText& ErrorMessage() const;
  // The user's cancel stopped it before it read everything: the records hold what was
  // read until then. (A cancel that came later left the result whole.)
  bool Cancelled() const;
  // What a scan that succeeded left out, one message per kind.
  const std::vector<platform::TMessageText>& Warnings() const;
  // The folders a folder scan could not read in full, as full paths in scan order; a
  // warning names the first kUnreadFoldersNamed of them and counts the rest.
  const std::vector<std::u16string>& UnreadFolders() const;
  static constexpr std::size_t kUnreadFoldersNamed = 3;

  // Every record of the scan; entry 0 is the root (record 5). Empty when none was read.
  const TRecordList& Records() const;
  // Entry 0, or nullptr without records.
  PMFT_RECORD Root() const;
  // The records at the top of the folder tree, in list order (see TNTFS_FILES::Roots).
  std::vector<PMFT_RECORD> Roots() const;
  // The folder records (parent placeholders included).
  std::size_t FolderCount() const;
  // The capacity of what was scanned, or where to ask for it.
  TScannedCapacity Capacity() const;
  // What the root allocates with everything below it; 0 without records.
  std::uint64_t AllocatedTotal() const;

  // The way from the scanned root to a record of this scan, with what the scan saw of
  // each step (platform/removal/SeenPath.h), for a command that acts on the item on the disk.
  // Empty when the record is not below one of this scan's roots.
  platform::SeenPath SeenPathTo(const TMFT_RECORD* record) const;

  // Adds the folder totals up again, after records were marked removed.
  void RecalculateTotals();

 private:
  // Tests reach the engine behind a view (tests/support/FinishedScanTestAccess.h).
  friend struct TFinishedScanTestAccess;

  std::unique_ptr<TNTFS_FILES> owned_;  // empty for a view of an engine kept elsewhere
  TNTFS_FILES* engine_;                 // never null
};

}  // namespace veltrum::scan
