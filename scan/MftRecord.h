// The file record every scanner of the engine produces, the small records that travel
// with it, and the routines that copy, free, compare and name records.
//
// A TMFT_RECORD is one file or folder of a scan, whatever the source (table, folders,
// dump, CSV). It is a packed, trivially copyable 179-byte record: millions of them live
// in one scan, so it holds raw owning pointers (name, children, and two side arrays that
// only the engine's own records use) which CopyMFTRecord and FreeMFTRecordData manage.
// Nothing here takes a lock; the store is filled by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace veltrum::scan {

// The record number of a volume's root folder; the other scanners number their root alike.
inline constexpr std::uint64_t kRootFolderRecNo = 5;

#pragma pack(push, 1)

// One decoded mapping pair. Offset: the absolute logical cluster for the first run of an
// attribute, the signed distance from the previous run's cluster for later runs; 0 for a
// run without a position (sparse).
struct TDATA_RUN {
  std::uint64_t RunLength;
  std::int64_t Offset;
  bool IsOffset;
};

// One attribute-list entry: the attribute type and the reference (record number in the
// low 48 bits) of the record that holds that attribute.
struct TATTRIB_RECORD {
  std::uint32_t AttribType;
  std::uint64_t FileRef;
};

// One contiguous extent of the $MFT file.
struct TMFT_EXTENTS {
  std::uint64_t VCNStart;
  std::uint64_t VCNLength;
  std::uint64_t LCN;
};

#pragma pack(pop)

static_assert(sizeof(TDATA_RUN) == 17);
static_assert(sizeof(TATTRIB_RECORD) == 12);
static_assert(sizeof(TMFT_EXTENTS) == 24);

// Clusters of a volume: Count of them from First on.
struct TClusterRange {
  std::uint64_t First = 0;
  std::uint64_t Count = 0;
};

// The volume data of an NTFS volume in its 96-byte little-endian form, as a dump
// trailer stores it. Every field is naturally aligned in that form.
struct TNTFS_VOLUME_DATA_BUFFER {
  std::int64_t VolumeSerialNumber;
  std::int64_t NumberSectors;
  std::int64_t TotalClusters;
  std::int64_t FreeClusters;
  std::int64_t TotalReserved;
  std::uint32_t BytesPerSector;
  std::uint32_t BytesPerCluster;
  std::uint32_t BytesPerFileRecordSegment;
  std::uint32_t ClustersPerFileRecordSegment;
  std::int64_t MftValidDataLength;
  std::int64_t MftStartLcn;
  std::int64_t Mft2StartLcn;
  std::int64_t MftZoneStart;
  std::int64_t MftZoneEnd;
};

static_assert(sizeof(TNTFS_VOLUME_DATA_BUFFER) == 96);
static_assert(offsetof(TNTFS_VOLUME_DATA_BUFFER, BytesPerSector) == 40);
static_assert(offsetof(TNTFS_VOLUME_DATA_BUFFER, MftValidDataLength) == 56);
static_assert(offsetof(TNTFS_VOLUME_DATA_BUFFER, MftZoneEnd) == 88);

struct TMFT_RECORD;
using PMFT_RECORD = TMFT_RECORD*;

using TRecordList = std::vector<PMFT_RECORD>;
using TDataRunArray = std::vector<TDATA_RUN>;
using TAttribArray = std::vector<TATTRIB_RECORD>;

#pragma pack(push, 1)

struct TMFT_RECORD {
  std::uint64_t RecNo;         // table index; copies and extension-built entries carry their base's
  std::uint64_t ParentRec;     // parent folder's record number, 0 when none is known
  std::uint64_t BaseFileRec;   // extension record: base reference as stored; else 0
  std::uint16_t FileRecFlags;  // bit 0 in use, bit 1 folder
  std::uint32_t DOSAttrib;     // file attributes
  std::uint32_t FileFlags;     // further flags (kRecordNotRead, ...), merged by OR
  std::uint8_t FilenameLen;    // name length in UTF-16 units; 0 = no name yet
  char16_t* Filename;          // zero-terminated, owned by the record
  std::uint64_t FileSize;       // the file's own bytes (a folder's own, usually 0)
  std::uint64_t AllocSize;      // the bytes its clusters take on the volume
  double ModifiedDate;         // day-count dates (days since 1899-12-30), UTC; 0 is no date
  double LastAccessDate;
  double CreatedDate;
  bool DoNotCountFlag;         // a further name of a file counted through another record:
                               // counts in sizes, not in allocated sizes (RecordCounts.h)
  std::uint32_t TotDataRunClusters;
  std::int32_t NumDataRuns;
  PMFT_RECORD ParentMFTRec;    // the parent folder's record; nil for a root or unknown parent
  std::int32_t NumAttrib;
  // Totals, filled by CalculateDirSizes; what each record adds is OwnCounts'
  // (RecordCounts.h). Deleted records add nothing, what lies below them still does.
  // Sizes stop at the largest value instead of wrapping. A file's size totals are its
  // own FileSize and AllocSize (a further name's too), its counts 0. In a folders-only
  // CSV import a folder's sub-folder totals are the ones the import read.
  // This folder: its direct entries only, what its "[n files]" grouping record counts.
  std::int32_t ThisFolderNumFiles;       // files directly in it
  std::int32_t ThisFolderNumDirs;        // folders directly in it (0 in a folders-only import)
  std::uint64_t ThisFolderTotSize;       // FileSize of its own files, further names included
  std::uint64_t ThisFolderTotSizeAlloc;  // AllocSize of its own files, further names left out
  // Sub-folders: the whole subtree below it, at any depth.
  std::int32_t SubFoldersNumFiles;       // files below it
  std::int32_t SubFoldersNumDirs;        // folders below it
  std::uint64_t SubFoldersTotSize;       // FileSize of every file below, further names included
  std::uint64_t SubFoldersTotSizeAlloc;  // AllocSize of every file below, further names left out
  bool Deleted;                // removed as a folder monitor reported; left out of totals
  bool IndexMe;                // extension record, or its data lies in another record
  bool Marked;                 // reserved; false outside the engine's own passes
  TRecordList* Children;       // owned list (not the children); built by CalculateDirSizes
  // Side arrays: nil in list records. Only the engine's own records ($MFT, $UpCase)
  // keep their runs, and a record keeps its attribute list only while it is decoded.
  TDataRunArray* DataRuns;
  TAttribArray* AttribList;
};

#pragma pack(pop)

static_assert(sizeof(TMFT_RECORD) == 179);
static_assert(std::is_trivially_copyable_v<TMFT_RECORD>);

// Low 48 bits of a file reference: the record number.
inline constexpr std::uint64_t kRecordNumberMask = 0x0000FFFFFFFFFFFFull;
inline constexpr std::uint16_t kRecordInUse = 0x0001;
inline constexpr std::uint16_t kRecordIsFolder = 0x0002;

// Fields of a packed record may sit at any address. Read them by value; never bind a
// reference or a pointer to one (std::max, std::swap and gtest's EXPECT_EQ all do):
// FieldValue(record.FileSize) makes the copy.
template <typename T>
constexpr T FieldValue(T field) {
  return field;
}

inline bool IsFolder(const TMFT_RECORD& record) { return (record.FileRecFlags & kRecordIsFolder) != 0; }

// The attribute a symbolic link carries (a reparse point on NTFS).
inline constexpr std::uint32_t kAttribSymlink = 0x400;

// FileFlags bits that a scan sets (the table decoder sets none but cut short, and no
// file format stores them). Not read: the folder could not be opened or listed to the
// end, or the entry was listed but its status hidden (a folder that may be read but not
// searched), so what it holds, or its size, is unknown. Holds unread: a folder or entry
// below it was not read, so its totals are lower bounds. Mount point: another file
// system (or a folder bound there) is mounted on the folder; the scan stays on its own
// and did not enter it, by design, so nothing above it falls short. Cut short: the user
// stopped the scan before all the folder holds was read; with not read, a folder walk
// never listed the folder; alone, a pass over a table or a listing stopped before its
// end, which may have held more of any folder. A cancel is no failure: no warning
// counts these. Listed partly: a CSV listing that says it is partial states the
// folder's totals as lower bounds, or leaves out rows below it and has none of the
// folder's own to state its totals; it is no damage either. A table pass that left out
// records it could not read or place marks the root so (where they lay it cannot
// tell), and a listing read back that is partial or lost lines marks its tops so.
inline constexpr std::uint32_t kRecordNotRead = 0x0001;
inline constexpr std::uint32_t kRecordHoldsUnread = 0x0002;
inline constexpr std::uint32_t kRecordMountPoint = 0x0004;
inline constexpr std::uint32_t kRecordCutShort = 0x0008;
inline constexpr std::uint32_t kRecordListedPartly = 0x0010;

inline bool IsNotRead(const TMFT_RECORD& record) { return (record.FileFlags & kRecordNotRead) != 0; }
inline bool IsCutShort(const TMFT_RECORD& record) { return (record.FileFlags & kRecordCutShort) != 0; }
// A folder the cancel left unread: its totals, and those above it once the totals are
// added up, are lower bounds.
inline void MarkCutShort(TMFT_RECORD& record) { record.FileFlags |= kRecordNotRead | kRecordCutShort; }
inline bool IsMountPoint(const TMFT_RECORD& record) { return (record.FileFlags & kRecordMountPoint) != 0; }
inline bool IsListedPartly(const TMFT_RECORD& record) { return (record.FileFlags & kRecordListedPartly) != 0; }
// The record's totals (or its own size) may be short of the truth.
inline bool TotalsAreLowerBound(const TMFT_RECORD& record) {
  return (record.FileFlags & (kRecordNotRead | kRecordHoldsUnread | kRecordCutShort | kRecordListedPartly)) != 0;
}

// A new zero-filled record; release it with DisposeMFTRecord (after FreeMFTRecordData
// when it still owns data).
PMFT_RECORD NewMFTRecord();
// Releases the record itself, not its name or lists.
void DisposeMFTRecord(PMFT_RECORD record) noexcept;
// Zero-fills a record without releasing anything it points at. Inline with the next
// helpers: the decoder calls them for every record of a table.
inline void ZeroMFTRecord(TMFT_RECORD& record) noexcept {
  std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// Copies every field from RecNo through Marked as it is (the name pointer, not the
// characters: afterwards only one of the two may release the name); the destination
// gets a Children list of its own holding the source's items, or nil. The
// destination's DataRuns and AttribList are left as they are.
void CopyMFTRecord(const TMFT_RECORD* source, TMFT_RECORD* destination);

// Empties DataRuns and AttribList and frees Filename and Children, setting all to nil.
void FreeMFTRecordData(TMFT_RECORD* record) noexcept;
// Frees DataRuns and AttribList alone, setting both to nil.
inline void FreeSideArrays(TMFT_RECORD& record) noexcept {
  delete record.DataRuns;
  record.DataRuns = nullptr;
  delete record.AttribList;
  record.AttribList = nullptr;
}

// Gives the record a new name buffer holding the name (at most 255 units are kept);
// an existing name is not released (see CopyMFTRecord).
void SetRecordName(TMFT_RECORD& record, std::u16string_view name);
// Releases the name and sets it to nil, length 0. The name's storage is sized by
// FilenameLen: while a record owns a name, its length stays as SetRecordName set it.
void FreeRecordName(TMFT_RECORD& record) noexcept;
inline std::u16string_view RecordName(const TMFT_RECORD& record) {
  return record.Filename ? std::u16string_view(record.Filename, record.FilenameLen) : std::u16string_view();
}

// Releases the Children list (not the children) and sets it to nil.
inline void FreeChildren(TMFT_RECORD& record) noexcept {
  delete record.Children;
  record.Children = nullptr;
}

// Case-insensitive comparison through UpcaseTable of two zero-terminated names (either
// may be nil, which sorts before everything): negative when a sorts first.
std::int32_t CompareNamesUpcase(const char16_t* a, const char16_t* b);

// Whether ancestor is reached from record up its parent chain, however deep; a nil
// ancestor is reached when the chain ends. A chain that loops reaches only the records
// on it.
bool IsAncestor(const TMFT_RECORD* ancestor, const TMFT_RECORD* record);

// Finds x on a's chain (a itself or an ancestor) and y on b's chain with the same
// parent. False only when a or b is nil or the chains share no parent level.
bool FindCommonAncestorChildren(const TMFT_RECORD* a, const TMFT_RECORD* b,
                                const TMFT_RECORD*& x, const TMFT_RECORD*& y);

// Comparers for sorting record pointers: negative when a sorts first; nil sorts last.
// CompareTreeOrder and CompareTreeOrderByName throw EScanError("no common ancestors
// found!") when two records share no parent level.
std::int32_t CompareTreeOrder(const TMFT_RECORD* a, const TMFT_RECORD* b);       // folders first
std::int32_t CompareTreeOrderByName(const TMFT_RECORD* a, const TMFT_RECORD* b); // names only
std::int32_t CompareBySize(const TMFT_RECORD* a, const TMFT_RECORD* b);          // larger first

// The record's path from its top ancestor, joined with "/" (a top name that already
// ends in "/" gets no second one: "/" + "home" = "/home"; a top name "X:" reads "X:/").
// Parent only: the path of the folder holding the record, ending in "/". Parent chains
// that loop end where they would repeat a record.
std::u16string BuildPath(const TMFT_RECORD* record, bool parentOnly);
void BuildPathTo(const TMFT_RECORD* record, bool parentOnly, std::u16string& out);

// BuildPath without parent-only.
std::u16string GetFullPath(const TMFT_RECORD* record);
// The full path as the operating system's bytes (lossless, see platform/pure/FileNames.h):
// what open, delete and export must use.
std::string GetFullPathBytes(const TMFT_RECORD* record);

// Upper-cases in place through UpcaseTable, unit by unit.
void UpcaseString(std::u16string& text);

// Linux needs no long-path prefix: the path unchanged.
std::u16string LongPathName(std::u16string_view path);

// Tells a parent chain that loops from one that is merely deep (Brent's cycle
// detection): fed each record a walk up the chain meets, after the one it started from,
// it says when the walk has come back to a record it met, within a few times the
// loop's length and without remembering more than one record. A sound chain of any
// depth is never stopped.
class TChainLoopGuard {
 public:
  explicit TChainLoopGuard(const TMFT_RECORD* start) : tortoise_(start) {}
  bool Looped(const TMFT_RECORD* step) {
    if (step == tortoise_) return true;
    if (++lambda_ == power_) {
      tortoise_ = step;
      power_ *= 2;
      lambda_ = 0;
    }
    return false;
  }

 private:
  const TMFT_RECORD* tortoise_;
  std::size_t power_ = 1;
  std::size_t lambda_ = 0;
};

// Walks record's parent chain (parent first) into ancestors, stopping at the top or
// before a record that would repeat (a damaged, looping chain). Returns the count.
std::size_t CollectAncestors(const TMFT_RECORD* record, std::vector<const TMFT_RECORD*>& ancestors);

}  // namespace veltrum::scan
