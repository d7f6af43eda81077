// The folders of a listing the CSV re-import reads, by path, and the paths its rows took.
//
// Rows come in any order, so a folder may be needed (as the parent of a row) before its
// own row: it is then made from the path, without values, and filled in place when its
// row comes. Folders are found name by name from the top, each name looked up below its
// parent (exactly; in a listing separated by "\", which comes from a file system that
// folds case, also in other case), so a lookup costs one step per name rather than a copy
// of every ancestor's path. A path belongs to one row: a second row of the same path is
// refused by the reader, so its bytes count once; and to one kind, since no folder holds
// a file and a folder of one name: a folder row (or a row below it) for a path a file row
// took, or a file row for a path a folder took, is refused too.
//
// It owns finding and making folders and the claims of rows on paths; it does not read
// lines or values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan {
class RecordSink;
}

namespace veltrum::scan::detail {

class CsvFolderIndex {
 public:
  explicit CsvFolderIndex(RecordSink& sink) : sink_(sink) {}

  // The listing's separator, "/" or "\"; 0 while no path told it.
  char16_t Separator() const { return separator_; }
  // Decides the separator from a row's path, when it is not known yet.
  void DetectSeparator(std::u16string_view path);

  // The last name of path (a top folder's whole path).
  std::u16string_view NameOf(std::u16string_view path) const;

  // The folder record path lies in, made with its missing ancestors, into parent (nil
  // for a top folder); false when one of those ancestors is a file a row took. Rows come
  // folder by folder, so the last parent found is tried first.
  bool ParentRecord(std::u16string_view path, PMFT_RECORD& parent);

  // The folder named name in parent (nil: a top folder), made from paths or given by a
  // row; nil when there is none.
  PMFT_RECORD FolderIn(PMFT_RECORD parent, std::u16string_view name) { return Child(parent, name, FoldsCase()); }
  // Takes a folder made from paths off the made ones, now that a row describes it; false
  // when a row described it before.
  bool TakeMade(PMFT_RECORD folder);
  // Notes a folder row's record below parent (nil: a top folder).
  void AddFolder(PMFT_RECORD parent, std::u16string_view name, PMFT_RECORD record);

  // Whether a file row already took the name below parent.
  bool FileTaken(PMFT_RECORD parent, std::u16string_view name) const;
  // Notes a file row's record (named, below its parent).
  void AddFile(PMFT_RECORD record);

  bool HasFolders() const { return !exact_.empty(); }
  // Whether the folder was made from paths and no row described it.
  bool IsMade(PMFT_RECORD folder) const { return made_.contains(folder); }
  std::size_t FilledInPlace() const { return filledInPlace_; }

 private:
  struct Key {
    PMFT_RECORD parent = nullptr;
    std::u16string name;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  bool IsBareServer(std::u16string_view path) const;
  bool ParentOf(std::u16string_view path, std::u16string_view& parent) const;
  void SplitIntoLevels(std::u16string_view path);
  PMFT_RECORD Child(PMFT_RECORD parent, std::u16string_view name, bool allowFolded);
  PMFT_RECORD Lookup(std::u16string_view path);
  bool FoldsCase() const { return separator_ == u'\\'; }
  // Nil when a missing ancestor is a file a row took.
  PMFT_RECORD FindOrCreate(std::u16string_view path);
  void Remember(PMFT_RECORD parent, std::u16string_view name, PMFT_RECORD record);
  void CacheParent(std::u16string_view path, PMFT_RECORD record);
  // The hash a file's name is claimed under: of its parent and its name, folded where
  // names fold.
  std::size_t FileHash(PMFT_RECORD parent, std::u16string_view name) const;
  bool SameFile(const TMFT_RECORD& file, PMFT_RECORD parent, std::u16string_view name) const;
  struct FileSlot;
  void Claim(FileSlot slot);

  RecordSink& sink_;
  char16_t separator_ = 0;
  std::size_t filledInPlace_ = 0;
  std::unordered_map<Key, PMFT_RECORD, KeyHash> exact_;
  std::unordered_map<Key, PMFT_RECORD, KeyHash> folded_;
  std::unordered_set<PMFT_RECORD> made_;  // folders made from paths, not yet described
  // File rows by the hash of their parent and name, open addressing in a table of a
  // power of two kept at most half full (a listing holds millions of files: a node each
  // would cost more than the table). The hash is kept with the record, so that a probe
  // reads a record only where the hashes meet.
  struct FileSlot {
    std::size_t hash = 0;
    PMFT_RECORD file = nullptr;
  };
  std::vector<FileSlot> files_;
  std::size_t fileCount_ = 0;
  Key key_;
  std::vector<std::u16string_view> levels_;
  std::u16string cachePath_;
  PMFT_RECORD cacheRecord_ = nullptr;
  bool cacheValid_ = false;
};

}  // namespace veltrum::scan::detail
