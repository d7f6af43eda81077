// TFinishedScan::SeenPathTo: what a scan saw on the way to one of its records, for the
// commands that act on the item on the disk (platform/removal/SeenPath.h walks it again), and
// what it saw inside a selected folder, for a delete that removes only that
// (platform/removal/SeenFolder.h), and inside the folder holding the item, for the judgement
// of what became of an item no longer under its name. A folder scan read which file every entry is (device and
// inode); a listing, a table dump and a scan of a volume's table know only a file's
// size and modification time.
#include <algorithm>
#include <memory>

#include "platform/pure/DayCount.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"
#include "platform/removal/SeenFolder.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"

namespace veltrum::scan {
namespace {

// A record's day count as seconds since 1970, as the disk gives times.
double UnixSecondsOf(double dayCount) { return (dayCount - static_cast<double>(platform::kUnixEpochDay)) * 86400.0; }

std::optional<platform::FileId> IdOf(const TNTFS_FILES& engine, const TMFT_RECORD& record) {
  const TFolderState* folder = engine.FolderScanState();
  // A mount point's inode is the mounted root's, which the scan did not enter.
  if (!folder || folder->Inodes.empty() || IsMountPoint(record)) return std::nullopt;
  const std::int32_t position = engine.FindFileListIndex(record.RecNo);
  if (position < 0 || static_cast<std::size_t>(position) >= folder->Inodes.size() ||
      engine.FFileList[position] != &record || folder->Inodes[position] == 0) {
    return std::nullopt;
  }
  return platform::FileId{folder->Device, folder->Inodes[position]};
}

platform::SeenItem SeenOf(const TNTFS_FILES& engine, const TMFT_RECORD& record, std::string name) {
  platform::SeenItem seen;
  seen.name = std::move(name);
  if (IsFolder(record)) {
    seen.kind = platform::SeenKind::Folder;
  } else {
    seen.kind = (record.DOSAttrib & kAttribSymlink) != 0 ? platform::SeenKind::Link : platform::SeenKind::File;
    seen.hasSizeAndTime = true;
    seen.size = record.FileSize;
    seen.modifiedSeconds = UnixSecondsOf(record.ModifiedDate);
  }
  seen.id = IdOf(engine, record);
  return seen;
}

void AsDeleted(const TNTFS_FILES& engine, const TMFT_RECORD& record, platform::SeenItem& seen);

// The records of a folder's children, as a delete asks for them folder by folder.
// A record the folder monitors marked removed is no longer in the folder.
class RecordFolder : public platform::SeenFolder {
 public:
  RecordFolder(const TNTFS_FILES& engine, const TMFT_RECORD& folder) : engine_(engine), folder_(folder) {}

  std::vector<platform::SeenItem> Entries() const override {
    std::vector<platform::SeenItem> entries;
    if (folder_.Children == nullptr) return entries;
    entries.reserve(folder_.Children->size());
    for (const TMFT_RECORD* child : *folder_.Children) {
      if (child == nullptr || child->Deleted) continue;
      entries.push_back(SeenOf(engine_, *child, platform::EncodeFileName(RecordName(*child))));
      AsDeleted(engine_, *child, entries.back());
    }
    return entries;
  }

 private:
  const TNTFS_FILES& engine_;
  const TMFT_RECORD& folder_;
};

// A folder a delete acts on, the selected one or one below it, carries what the scan
// saw inside it; where a listing or a table knows it by no id, it is known by its time,
// as the check before a delete's question compares the selected one. A folder on the
// way carries neither: its time moves with what it holds.
void AsDeleted(const TNTFS_FILES& engine, const TMFT_RECORD& record, platform::SeenItem& seen) {
  if (seen.kind != platform::SeenKind::Folder) return;
  seen.inside = std::make_shared<RecordFolder>(engine, record);
  if (!seen.id) {
    seen.hasSizeAndTime = true;
    seen.modifiedSeconds = UnixSecondsOf(record.ModifiedDate);
  }
}

}  // namespace

platform::SeenPath TFinishedScan::SeenPathTo(const TMFT_RECORD* record) const {
  std::vector<const TMFT_RECORD*> chain;  // the record first, its top last
  for (const TMFT_RECORD* step = record; step != nullptr; step = step->ParentMFTRec) {
    if (chain.size() > engine_->FFileList.size()) return {};  // a loop: not a way to walk
    chain.push_back(step);
  }
  const std::vector<PMFT_RECORD> roots = Roots();
  if (chain.empty() || std::find(roots.begin(), roots.end(), chain.back()) == roots.end()) return {};
  // The walk starts at the folder the scan was given where the chain passes it (a long
  // one is kept in several records), else at the top of the tree (a listing's root).
  const std::u16string source(platform::WithoutTrailingSlashes(engine_->FSource));
  std::size_t start = chain.size() - 1;
  for (std::size_t k = chain.size(); k-- > 0;) {
    if (GetFullPath(chain[k]) == source) {
      start = k;
      break;
    }
  }
  platform::SeenPath seen;
  seen.push_back(SeenOf(*engine_, *chain[start], platform::EncodeFileName(GetFullPath(chain[start]))));
  for (std::size_t k = start; k-- > 0;) {
    seen.push_back(SeenOf(*engine_, *chain[k], platform::EncodeFileName(RecordName(*chain[k]))));
  }
  AsDeleted(*engine_, *record, seen.back());
  // The folder holding the item: which names the scan saw its files under.
  if (seen.size() > 2 && record->ParentMFTRec != nullptr) {
    seen[seen.size() - 2].inside = std::make_shared<RecordFolder>(*engine_, *record->ParentMFTRec);
  }
  return seen;
}

}  // namespace veltrum::scan
