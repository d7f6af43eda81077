// TNTFS_FILES: the scan engine, one object per scan target.
//
// Every source — a live NTFS volume or image, a table dump, a folder tree, a CSV export
// — ends in the same record store: FFileList owns every TMFT_RECORD of the scan (entry 0
// is the root, record number 5), FDirList lists the folders, and CalculateDirSizes adds
// the totals up the tree. The sources differ only in how they fill the store.
//
// Threads: the engine is made and destroyed on the UI thread and scanned on one scan
// thread; a table pass adds one decoder thread that alone writes the store during the
// chunk loop. CancelProcess may be called from the UI thread at any time. The store is
// read by the UI thread only after the scan thread has ended.
//
// Each topic's members sit in their own section below; the code of a section lives in
// the source files named in its comment.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pure/MessageText.h"
#include "scan/HardLinkList.h"
#include "scan/MftRecord.h"
#include "scan/Portable.h"
#include "scan/ScanError.h"
#include "scan/ScanSource.h"
#include "scan/SourceState.h"
#include "scan/TableReader.h"
#include "scan/detail/RecordAccounts.h"

namespace veltrum::scan::detail {
struct TRecordWords;
class RecordBytes;
struct AttributeView;
struct RunSettings;
}

namespace veltrum::scan {

// A raw extension record whose base record comes later in the table, kept for the
// second pass: its number and its bytes after the fix-ups.
struct TOutOfSequenceRecord {
  std::uint64_t RecNo;
  std::vector<std::uint8_t> Bytes;
};

// An extension record the pass placed: its number, its base record's, and whether what
// it holds reached an entry: its names, when it holds names (HoldsNames), else the sizes
// it gave its base, which are shown where the base's entry is.
struct TExtensionPlacement {
  std::uint64_t RecNo;
  std::uint64_t BaseRecNo;
  bool Shown;
  bool HoldsNames;
};

// Records of a table that could not be read, from First on, Count of them.
struct TRecordRange {
  std::uint64_t First;
  std::uint64_t Count;
};

// How DecodeMFTRecord reads a record.
struct TRecordDecodeOptions {
  // The data runs are kept in the record (the table's own records, read from afterwards),
  // not only counted.
  bool KeepRuns = false;
  // The second pass, over the records kept aside because their base record came later:
  // fixed up already, and never kept aside again.
  bool OutOfSequencePass = false;
  // The reader applied the update sequence already.
  bool AlreadyFixedUp = false;
};

class TNTFS_FILES {
  // The record sink keeps the record-number indexes; the decoder thread reads the volume's
  // geometry.
  friend class RecordSink;
  friend class TNTFS_ProcessThread;
  // Tests and benchmarks build and check the private state directly
  // (tests/scan/support/EngineInternals.h).
  template <typename Engine>
  friend class TEngineInternals;

 public:
  // ---------------------------------------------------------------- Construction
  // (NtfsFilesEngine.cpp; the empty-store constructor and the destructor: RecordStore.cpp)

  // An engine holding an empty record store and no source.
  TNTFS_FILES();
  // A live NTFS volume or image. Raises EScanError with the user-facing text when the
  // volume cannot be opened or its first records cannot be decoded. shiftHeld is the
  // Shift state sampled on the UI thread when the engine is made; when it is set, the
  // table is read record by record and beep is called once.
  TNTFS_FILES(const TVolumeSource& source, bool shiftHeld, const TShiftBeep& beep = {});
  // A table dump file.
  TNTFS_FILES(const TDumpSource& source, bool shiftHeld, const TShiftBeep& beep = {});
  // Slow mode: folder, drive root or CSV file.
  TNTFS_FILES(const TSlowSource& source, bool shiftHeld, const TShiftBeep& beep = {});
  // Frees every record; the source closes with its owner.
  ~TNTFS_FILES();

  TNTFS_FILES(const TNTFS_FILES&) = delete;
  TNTFS_FILES& operator=(const TNTFS_FILES&) = delete;

  // ---------------------------------------------------------------- Volume access
  // (NtfsFilesEngine.cpp)

  // Address of FMFT, the decoded record 0 with its runs.
  PMFT_RECORD GetMFTRecord() { return &FMFT; }
  // The position a table record's lookup gives when it finds no place for the record:
  // records start on whole sectors, so no found position is odd.
  static constexpr std::uint64_t kNotFound = 1;
  // Byte positions on the volume; kNotFound (with count 0) when there is none.
  std::uint64_t GetMFTRecordPos(const TMFT_RECORD& record, std::uint64_t n, std::uint64_t& count) const;
  std::uint64_t GetMFTRecordPos2(std::uint64_t n, std::uint64_t& count) const;
  std::uint64_t GetClusterPos(const TMFT_RECORD& record, std::uint64_t vcn, std::uint64_t& left) const;
  std::uint64_t GetClusterPos2(std::uint64_t vcn, std::uint64_t& left) const;
  // The direct record request: record n, already fixed up, into buffer (record size +
  // 12 bytes: reference, length, record). False with a zero-filled buffer when n is not
  // in use or cannot be read.
  bool ReadMFTRecord(std::uint64_t n, std::span<std::uint8_t> buffer);
  void LoadFileDirect(const TMFT_RECORD& record, std::uint8_t* destination, std::uint64_t limit,
                      std::uint64_t& bytesRead);
  void CloseSource();

  bool FShiftHeld = false;                // Shift was held when the engine was made
  std::u16string FSource;                 // the source as given (root name, dump path, folder, CSV)
  // What the last pass read (its kind is known once the pass has begun).
  TSourceKind SourceRead() const { return FSourceRead; }
  // A volume's or dump's stated geometry (zero before a table source is opened).
  const TNTFS_VOLUME_DATA_BUFFER& VolumeData() const { return FVolData; }
  // The allocation unit of the file system a folder scan reads; 0 for any other source.
  std::uint32_t FolderAllocationUnit() const {
    const TSlowState* slow = Slow();
    return slow ? slow->BytesPerCluster : 0;
  }
  // The friendly name of the portable device the scan read; empty for any other source.
  std::u16string_view MTPFriendlyName() const {
    const TSlowState* slow = Slow();
    return slow ? std::u16string_view(slow->Devices.FriendlyName) : std::u16string_view();
  }
  // Rows of a CSV listing read back that mark their figures as lower bounds (TCsvState);
  // 0 for any other source.
  std::uint64_t ListingMarkedRows() const {
    const TSlowState* slow = Slow();
    return slow ? slow->Csv.MarkedRows : 0;
  }
  // What a folder scan read of which file each record is; nil for a source not read
  // record by record (its inodes stay empty unless a folder tree was read).
  TFolderState* FolderScanState() {
    TSlowState* slow = Slow();
    return slow ? &slow->Folder : nullptr;
  }
  const TFolderState* FolderScanState() const {
    const TSlowState* slow = Slow();
    return slow ? &slow->Folder : nullptr;
  }

 private:
  TSourceKind FSourceRead = TSourceKind::None;
  // What the engine keeps of its source, one alternative per kind (SourceState.h).
  TSourceState FSourceState;
  TVolumeState* Volume() { return std::get_if<TVolumeState>(&FSourceState); }
  const TVolumeState* Volume() const { return std::get_if<TVolumeState>(&FSourceState); }
  TDumpState* Dump() { return std::get_if<TDumpState>(&FSourceState); }
  const TDumpState* Dump() const { return std::get_if<TDumpState>(&FSourceState); }
  TSlowState* Slow() { return std::get_if<TSlowState>(&FSourceState); }
  const TSlowState* Slow() const { return std::get_if<TSlowState>(&FSourceState); }
  // The table's length as a live volume's record 0 states it; 0 when not known.
  std::uint64_t TableStatedBytes() const {
    const TVolumeState* volume = Volume();
    return volume ? volume->TableStatedBytes : 0;
  }
  // How much of it record 0 states initialized: past it, records read as zeros, free.
  std::uint64_t TableInitializedBytes() const {
    const TVolumeState* volume = Volume();
    return volume ? volume->TableInitializedBytes : 0;
  }

  // The table a volume or a dump holds, read by the decoder for every record: its
  // geometry, its record 0, how it is read and what its root is named after.
  char16_t FDriveLetter = u'C';
  TNTFS_VOLUME_DATA_BUFFER FVolData{};
  TMFT_RECORD FMFT{};                     // record 0 ($MFT) with its runs
  TMFT_RECORD FMFT_UPCASE{};              // record 10 ($UpCase) while its data is read
  std::atomic<bool> FUseReadMFTFunction{false};

  void InitTableSource(const TScanSource& source, bool shiftHeld, const TShiftBeep& beep);
  void InitScanner(const TScanSource& source, const TShiftBeep& beep);
  void ResetScanState(const TShiftBeep& beep);
  // Opens a live volume: its geometry, the table's extents, its record 0 and the
  // volume's upper-case table.
  void OpenVolumeSource(const TVolumeSource& volume);
  // Decodes record 0 (the table's own record) into FMFT, with the runs its extension
  // records among the first sixteen hold; buffer holds sixteen records.
  void DecodeTableRecord(std::span<std::uint8_t> buffer);
  // Reads record 10 and the table it names; a sound one different from the one in use
  // replaces it unless a table pass is running. recordBuffer holds one record.
  void LoadUpcaseTable(std::span<std::uint8_t> recordBuffer);
  void GetMFTExtents(TVolumeState& volume);

 public:
  // ---------------------------------------------------------------- Record store
  // (RecordStore.cpp)

  // Appends to FFileList; indexes a base record under its number when that number has
  // no entry yet (true), else false and the record stays unindexed.
  bool AddToFileList(PMFT_RECORD record);
  void AddToDirList(PMFT_RECORD record);
  // Appends to FFileList, and a folder to FDirList too, without index entries: for a
  // scanner that numbers its records after the fact and fills the index arrays itself
  // (the folder scan). On failure nothing is appended.
  void AppendUnindexed(PMFT_RECORD record, bool folder);
  // Sizes the lists and index arrays for a table of `records` records before it is
  // read, so that placing them never regrows a list (see RecordStore.cpp).
  void PresizeForTable(std::uint64_t records);
  // Position in FFileList / FDirList by record number; -1 when not indexed.
  std::int32_t FindFileListIndex(std::uint64_t recNo) const;
  std::int32_t SearchDirRec(std::uint64_t recno) const;
  // The entry of FFileList indexed under a record number (a file's counted entry); nil
  // when there is none.
  PMFT_RECORD IndexedFileEntry(std::uint64_t recNo) const;

  // The records at the top of the folder tree, in list order: those without a parent
  // folder. A scan has one, its root (entry 0); a CSV listing has one per drive, server
  // or path it holds. The window loads and every export walks these same roots.
  std::vector<PMFT_RECORD> Roots() const;

  // Counts readable while the decoder thread appends (progress), at most a chunk behind.
  std::int64_t ProgressFileCount() const { return FFileListCount.load(std::memory_order_relaxed); }
  std::int64_t ProgressDirCount() const { return FDirListCount.load(std::memory_order_relaxed); }
  std::int64_t ProgressOOSCount() const { return FOOSFileListCount.load(std::memory_order_relaxed); }

  static constexpr std::uint64_t kMaxIndexedRecNo = 0x7FFF0000;

  TRecordList FFileList;                     // owns every record; entry 0 is the root
  TRecordList FDirList;                      // folders and parent placeholders

 private:
  // Record numbers at or above this are never given index entries (a table pass sets it
  // to the table's record count; numbers beyond the table come only from damaged
  // records). The index arrays never grow past it.
  std::uint64_t FRecNoLimit = kMaxIndexedRecNo;
  std::vector<std::int32_t> FFileListIndex;  // record number -> 1 + position, 0 = none
  std::vector<std::int32_t> FDirListIndex;
  std::vector<TOutOfSequenceRecord> FOOSFileList;
  TRecordList FFreemeList;                   // copy shells whose names belong to list records
  // The entries made for further names of files during a pass, which take their file's
  // sizes once every record of it was read (ShareSizesWithFurtherNames).
  TRecordList FFurtherNames;
  std::unordered_map<std::uint64_t, PMFT_RECORD> FExFileList;
  std::unordered_map<std::uint64_t, PMFT_RECORD> FIndexFileList;
  // Records still without size, by base record number (several per number).
  std::multimap<std::uint64_t, PMFT_RECORD> FBaseFileList;

  std::atomic<std::int64_t> FFileListCount{0};
  std::atomic<std::int64_t> FDirListCount{0};
  std::atomic<std::int64_t> FOOSFileListCount{0};
  void GrowIndex(std::vector<std::int32_t>& index, std::uint64_t recNo);

 public:
  // ---------------------------------------------------------------- Record decoding
  // (RecordDecoder.cpp; what attributes say, NTFSTimeToDate among them:
  // detail/AttributeValues.h; names: detail/RecordNames.h; the accounts noted while
  // decoding: RecordAccountKeeping.cpp; PlaceDecodedRecord: RecordPlacement.cpp)

  // Decodes one raw file record (raw.size() = the record size) into target. Fix-ups
  // are applied in place unless AlreadyFixedUp (the direct record request) or the
  // out-of-sequence pass. True: target holds a record in use and links may hold copies
  // for further names. False: no record (bad signature, torn, not in use, kept aside
  // for the second pass, or damaged); links is then empty. Never throws for bad bytes.
  // target's side arrays are released first; its name and children must already have
  // been passed on or freed.
  bool DecodeMFTRecord(std::span<std::uint8_t> raw, TMFT_RECORD& target, std::uint64_t recNo,
                       THardLinkList& links, TRecordDecodeOptions options);

  // Places a decoded target and its copies (AddMFTRecord), freeing what is not kept and
  // moving copy shells to FFreemeList; target is left empty for reuse.
  void PlaceDecodedRecord(TMFT_RECORD& target, THardLinkList& links);

  // The second pass over FOOSFileList; runs on the scan thread after the decoder thread.
  void ProcessOutOfSequenceRecords();
  // Once every record of the table was placed: each further name of a file, and each
  // entry placed before its file had a size (FBaseFileList), shows the file's size and
  // all that its records allocate, as its counted entry does, whatever records its names
  // and streams lie in and in whatever order; once per entry. (RecordPlacement.cpp)
  void ShareSizesWithFurtherNames();
  // Notes the upper-case file ($UpCase, record 10) as damaged when what it allocates is
  // not its size in whole clusters of the size the volume states. (MftPass.cpp)
  void CheckUpcaseAllocation();
  // What a pass over a dump tells of the dump's own shape: a damaged trailer, an end
  // before its table's, lengths its trailer and record 0 state apart, records beyond its
  // table. whole: the pass read to the end. (MftPass.cpp)
  void TellDumpShape(const TDumpState& dump, std::uint64_t recordsRead, bool whole);

  // Damaged records of this pass and records it could not place, counted in the warnings
  // of damage (those still shown apart from those left out): a signature other than
  // "FILE", a torn update sequence (an update-sequence count of 0 among them), a header
  // that disagrees with its record (another size, more bytes in use than the record holds
  // or fewer than its attributes take, another record's number), attributes that run out
  // of the record, an attribute of no type, a size or run list that disagrees with itself
  // or the volume (not used), a run without a place in a stream that is neither sparse
  // nor compressed or among the table's own clusters, a stream marked compressed in a
  // unit other than compression's (or none) or marked sparse or compressed without room
  // in its header for the clusters it places (each used as stated), an attribute list
  // that cannot be read, a base reference that names no base
  // record or an extension record holding a base record's attributes (the record is then
  // read as a base record of its own), sequence numbers of an extension record that are
  // not those its base and its base's list have, a record whose attributes say another
  // kind than its header (read as what they say), a name no file can have
  // (scan/detail/FileNameRules.h; record 0 as its folder; a short name that is none; one
  // name twice in a record), a name in no namespace, a second name of a folder, an
  // exception while decoding, what the reconciliation of the records' own accounts finds
  // (lists, stream segments, a header counting more names than its file's records hold,
  // one name in two records of a file, a record read in use that the table's bitmap
  // marks free, a record past the table's initialized data that it marks in use) and
  // what the clean-up finds (records that name no folder or hold a name
  // in a folder the table does not hold, a folder record that holds no folder, a loop of
  // folders, a second entry of one name in a folder).
  // Noted by whichever thread decodes or cleans up, one at a time; a number may be noted
  // twice. Whatever else a pass leaves out of the records the table marks in use, its
  // reconciliation finds (LeftOutRecords).
  void NoteDamagedRecord(std::uint64_t recNo, std::string_view why);
  // The numbers of the records noted, each once, ascending.
  const std::vector<std::uint64_t>& DamagedRecords();
  // The records in use that the last pass neither shows nor noted as damaged, ascending:
  // what its reconciliation against the table's own accounting found.
  const std::vector<std::uint64_t>& LeftOutRecords() const { return FLeftOutRecordNos; }

  // FILETIME (100 ns since 1601-01-01 UTC) to a day-count date in UTC; values the
  // platform could not convert (>= 2^63) give 1601-01-01.
  static double NTFSTimeToDate(std::uint64_t filetime);
  // What it gives a FILETIME of 0: 1601-01-01, 109,205 days before day 0.
  static constexpr double kTimeZeroDate = -109205;

 private:
  // The entry of the file whose base record is baseNumber, which takes what its
  // extension records hold; nil when there is none yet.
  PMFT_RECORD LookupBaseRecord(std::uint64_t baseNumber) const;
  // Whether record n was decoded as a base record in use (FBaseRecordMarks).
  bool IsBaseRecord(std::uint64_t n) const;
  // Sets record n's bit in marks (one bit per record number, in 64-bit words); numbers
  // beyond the table are never asked about (base references beyond it name no base),
  // and are not marked. A pass sizes the marks for its table before it decodes.
  void MarkRecord(std::vector<std::uint64_t>& marks, std::uint64_t n) const {
    if (n < FRecNoLimit && n / 64 < marks.size())
      marks[n / 64] |= std::uint64_t(1) << (n % 64);
    else
      MarkRecordBeyond(marks, n);
  }
  void MarkRecordBeyond(std::vector<std::uint64_t>& marks, std::uint64_t n) const;
  // A base reference names no base record: noted, and the record is read as a base record.
  void CheckBaseReference(TMFT_RECORD& target, std::uint64_t recNo, bool outOfSequencePass);
  // The record's header: signature, fix-ups, in use, base reference. A record whose base
  // record comes later in the table is kept aside for the second pass. True: its
  // attributes are read.
  bool AcceptRecordHeader(std::span<std::uint8_t> raw, TMFT_RECORD& target, std::uint64_t recNo,
                          bool outOfSequencePass, bool alreadyFixedUp);
  // Whether the record is a base record or an extension record: an extension record
  // that holds a base record's attributes is read as a base record (noted), one its
  // base's list does not name gives nothing (noted, false), and one whose base's list
  // is read after the pass waits for the second pass (false).
  bool DecideBaseOrExtension(std::span<std::uint8_t> raw, TMFT_RECORD& target, bool outOfSequencePass);
  // The sequence numbers of an extension record its base's list answers: its base
  // reference's must be its base record's own, its own the one the list gives it.
  void CheckSequenceNumbers(const detail::RecordBytes& bytes, std::uint64_t baseReference, std::uint64_t recNo);
  struct TRecordContents;
  // The walk over the record's attributes: their values go to target (names as copies
  // to links); what they hold, as far as the checks after the walk need it, is returned.
  // A $DATA attribute of the walk: its figures to target, its segment to the stream
  // account, what it holds to contents.
  void ReadData(const detail::RecordBytes& bytes, const detail::AttributeView& attribute,
                const detail::RunSettings& runSettings, TMFT_RECORD& target, THardLinkList& links,
                TRecordContents& contents);
  TRecordContents ReadAttributes(std::span<std::uint8_t> raw, TMFT_RECORD& target, THardLinkList& links,
                                 bool keepRuns);
  // The record's attribute list: read where resident (into target), else kept to be read
  // where its clusters are; what cannot be read is noted.
  void ReadAttributeList(std::span<const std::uint8_t> raw, const detail::AttributeView& attribute,
                         const detail::RunSettings& runSettings, TMFT_RECORD& target, TRecordContents& contents);
  // The checks of what the walk found: attributes that run out of the record, a header
  // that disagrees with its record, the names against the header's count, sizes not
  // used, the record's kind, its list's account, and the allocation an extension record
  // gives its base.
  void CheckAfterAttributes(std::span<const std::uint8_t> raw, TMFT_RECORD& target, THardLinkList& links,
                            const TRecordContents& contents, bool outOfSequencePass);
  // An extension record's allocation is its base record's too; a base record takes that
  // of the extension records already read that hold its data.
  // base: the extension record's base entry as LookupBaseRecord finds it (nil: none).
  void AddExtensionAllocation(TMFT_RECORD& target, PMFT_RECORD base, bool outOfSequencePass);
  std::vector<std::uint64_t> FDamagedRecordNos;
  // One bit per record number (scan/detail/RecordBits.h): decoded as a base record in
  // use; read as a base record of its own though it names a base (its reference is
  // damaged; it is no base for others); read as zeros; a base record whose own entry the
  // store does not hold (it was not placed, or the clean-up freed it).
  std::vector<std::uint64_t> FBaseRecordMarks;
  std::vector<std::uint64_t> FReadAsBaseMarks;
  std::vector<std::uint64_t> FZeroRecordMarks;
  std::vector<std::uint64_t> FUnshownRecordMarks;
  // The extension records placed, in the order placed.
  std::vector<TExtensionPlacement> FExtensionPlacements;
  // The accounts records keep of themselves (detail/RecordAccounts.h), noted while they
  // are decoded: the extension records each base record's attribute list names, the
  // non-resident lists of a live volume to
  // read after the pass (the base and its list attribute's bytes), the segments of the
  // streams of files that have a list, and those files' names.
  detail::TListAccount FListAccount;
  bool FListsToReadLater = false;  // a live volume's pass before its second pass
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> FListsToRead;
  std::vector<detail::TStreamSegment> FStreamSegments;
  std::vector<detail::TNamesHeld> FNamesHeld;
  std::vector<detail::TNameKey> FNameKeys;
  // Notes the account of base record `base` (its own sequence number given) and its
  // list: the records its entries name (none when the list holds none), or that it is
  // not known (list nullptr, attribute: the bytes of a non-resident list, read after the
  // pass where a live volume holds it and it is readable).
  void KeepListAccount(std::uint64_t base, std::uint16_t sequence, const TAttribArray* list,
                       std::span<const std::uint8_t> attribute, bool readable);
  // What base record `base`'s list says of record `extension`.
  detail::TListAnswer ListAnswer(std::uint64_t base, std::uint64_t extension) const;
  // What the attributes of a record being decoded hold, as far as the checks after the
  // walk need it.
  struct TRecordContents {
    bool reachedEnd = false;       // the attributes end in the end marker, as a sound record's do
    std::uint64_t attributesEnd = 0;  // ... the end of that marker
    bool standardInformation = false;
    bool attributeList = false;
    bool folderIndex = false;      // an index of file names
    bool decodedRuns = false;      // non-resident data was decoded
    int unnamedStreams = 0;        // starts of the unnamed data
    const char* damage = nullptr;  // the first size or run list not used
    std::span<const std::uint8_t> nonResidentList;  // a non-resident attribute list's bytes
    bool listReadable = true;      // ... which describe clusters that can be read
    std::uint16_t sequence = 0;     // the record's own sequence number (where it has a list)
    std::uint32_t statedNames = 0;  // the names the header counts (in a base record)
    std::uint32_t namesUnshown = 0;  // names no entry shows: short ones, and those refused as damage
    PMFT_RECORD base = nullptr;     // an extension record's base entry, where one is placed
  };
  // Holds the record's names against its header's count: at once where every name of its
  // file lies in it, else in the account of its file's names, held after the pass with
  // the names its file's other records hold (detail/RecordAccounts.h).
  void KeepNameAccount(const TMFT_RECORD& target, const THardLinkList& links, const TRecordContents& contents);
  // A record is what its attributes say: where its header says another kind, it is
  // noted and read as what they say (a folder's index makes a folder, a file's data a
  // file); a base record without standard information or a file without data is noted.
  void TakeKindFromAttributes(TMFT_RECORD& target, const TRecordContents& contents, THardLinkList& links);
  // The common case of a sound record, told quickly: nothing for TakeKindFromAttributes.
  static bool KindAgrees(const TMFT_RECORD& target, const TRecordContents& contents);
  // The table's own clusters (TableClusters), for the pass that decodes.
  std::vector<TClusterRange> FTableClusters;
  // The second pass judges base references below this number only: the records a pass
  // did not reach (cancelled, or a dump cut short) are not known.
  std::uint64_t FBaseRecordsKnownBelow = kMaxIndexedRecNo;
  // After an extension record's non-resident data: a base record without a size takes
  // the extension's. The file's other entries take its sizes once, after the pass
  // (ShareSizesWithFurtherNames): an extension record that shared them with every
  // entry read so far would make a file of many names and segments cost their product.
  void GiveBaseItsSize(const TMFT_RECORD& target, std::uint64_t baseNumber);

 public:
  // ---------------------------------------------------------------- Placing records
  // (RecordPlacement.cpp)

  // Places a decoded record or copy. True: its name now belongs to an entry (the caller
  // releases the record without its name; with disposeLater the caller keeps the shell
  // in FFreemeList). False: nothing was kept; the caller frees the record's data.
  bool AddMFTRecord(PMFT_RECORD record, std::uint64_t recNo, bool isCopy, bool& disposeLater);

  // What placing a record did. owned: as AddMFTRecord's result. shown: what the record
  // holds reached an entry of the store (its name, or, for a record without one, the
  // sizes its decoding gave its base); false when it was dropped. adopted: the copy
  // itself became the entry (only where the caller let it, adoptCopy), and belongs to
  // the store.
  struct TPlacement {
    bool owned = false;
    bool shown = false;
    bool adopted = false;
  };
  TPlacement PlaceRecord(PMFT_RECORD record, bool isCopy, bool& disposeLater, bool adoptCopy = false);
  // Not one of the reserved records 0 to 23 other than the root 5.
  static bool ValidMFTRecNo(std::uint64_t recno) { return recno > 23 || recno == kRootFolderRecNo; }

 private:
  // The name the table's root folder (record 5, named ".") is given: the mount point
  // or device path of a live volume. Empty: FDriveLetter followed by ":" (a dump made
  // on Windows).
  std::u16string FRootName;

  // A folder record: completes its placeholder (or, for an extension record, the folder
  // it belongs to) or makes a new entry, linked to its parent.
  TPlacement PlaceFolder(PMFT_RECORD r, bool isCopy);
  // Whether r brings a named folder a name other than its own (noted as damage of r's
  // record); a folder has one name.
  bool TakesASecondName(const TMFT_RECORD& folder, const TMFT_RECORD& r);
  void LinkFolderToParent(TMFT_RECORD& folder, const TMFT_RECORD& r);
  // A file record or copy: completes the entry of its base record or of a file seen
  // before without size or name, or makes a new entry, linked to its parent.
  TPlacement PlaceFile(PMFT_RECORD r, bool isCopy, bool& disposeLater, bool adoptCopy);
  // Takes r's sizes and dates where entry has none, and its flags.
  static void CompleteFileEntry(TMFT_RECORD& entry, const TMFT_RECORD& r);
  // A new entry that could not be placed: out of every lookup, and freed unless it is an
  // adopted copy, which its caller frees.
  void ForgetNewFileEntry(PMFT_RECORD e, bool adopted) noexcept;
  // A placeholder for folder parentRec, which childRec names and the store lacks; none
  // for 0, nor for a number beyond the table (noted as childRec's damage).
  PMFT_RECORD MakeParentPlaceholder(std::uint64_t parentRec, std::uint64_t childRec);
  // Names a record after the scan target: FRootName, else the drive ("D:").
  void NameAfterTarget(TMFT_RECORD& record);
  // Names the root (record 5) after the target once the table is placed. False when the
  // root did not come from its own record as a folder in use (zeroed, or damaged).
  bool NameRootAfterTarget();

 public:
  // ---------------------------------------------------------------- Table pass
  // (MftPass.cpp)

  // The scan pass: the table for a volume or dump, LoadFromCSV or DoSlowMode in slow
  // mode. Errors end in WasError/ErrorMEssage; failures outside the chunk loop throw.
  void ProcessMFTRecords(bool IncludeNTFSSpecialFiles);
  // Records of the table pass; 0 in slow mode. Read by the window while the pass runs.
  std::atomic<std::int32_t> NumMFTRecords{0};

 private:
  // Slow mode: a folder tree, or a CSV export; anything else is refused (EScanError).
  void ProcessSlowSource();
  // The records the table pass reads, checked against the record size and the index
  // arrays' reach; sets NumMFTRecords and FRecNoLimit. Throws without a source.
  std::uint64_t TablePassRecords();
  // The clusters the table itself takes, as far as the source tells them (a live
  // volume's extents, a dump's record 0), sorted and apart; none when not known.
  std::vector<TClusterRange> TableClusters() const;
  // Where a record of a live volume's table lies, and how many follow it there.
  std::uint64_t LocateTableRecord(std::uint64_t recNo, std::uint64_t& contiguous);
  // Where the chunk at recordIndex lies: a dump's records from there to its end, or a
  // volume's extent. False: the dump ends before it.
  bool LocateChunk(std::uint64_t recordIndex, std::uint64_t total, std::uint64_t& contiguous,
                   std::uint64_t& position);
  // Reads the chunk at recordIndex into buffer (at most left records), fixed up, and
  // returns its record count: one record through the direct request (single) when the
  // table cannot be read in runs. What could not be read is left zeros and counted in
  // unreadRecords.
  std::uint64_t ReadChunk(std::uint8_t* buffer, std::uint64_t recordIndex, std::uint64_t left, std::uint64_t contiguous,
                          std::uint64_t position, std::span<std::uint8_t> single, std::uint64_t& unreadRecords);
  // The chunk loop: reads the table while the decoder thread decodes and places what
  // was read. Returns the records handed to the decoder; a failure ends in WasError.
  std::uint64_t ReadAndDecodeTable(std::uint64_t total, std::uint64_t& unreadRecords);
  std::int32_t TablePassPercent(std::uint64_t done, std::uint64_t tableRecords) const;
  void ReportTablePass(std::int32_t percent);

  // ---------------------------------------------------------------- Reconciliation
  // (TableReconciliation.cpp; the tally itself: detail/TableTally.h)

  // The table's bitmap of records in use, covering FRecordsInUseCount records (none
  // when no bitmap is at hand), in 64-bit words: the records it marks in use at every
  // reading, and those it marks free at every reading.
  std::vector<std::uint64_t> FRecordsInUse;
  std::vector<std::uint64_t> FRecordsMarkedFree;
  std::uint64_t FRecordsInUseCount = 0;
  // What the pass could not read (told on its own), ascending.
  std::vector<TRecordRange> FUnreadRecords;
  std::vector<std::uint64_t> FLeftOutRecordNos;
  // The allocated sizes the store counts, added up by the clean-up.
  std::uint64_t FAllocatedTotal = 0;

  // Reads the table's bitmap for `records` records: a live volume's from its clusters
  // (a second read keeps only the records marked in use both times, so that a file made
  // or deleted while a mounted volume is read is neither lost nor invented), a dump's
  // from its record 0 when held there.
  void ReadTableBitmap(std::uint64_t records, bool again);
  // The records 64w to 64w + 63 the pass read in use (as base or extension records, or
  // read as base records of their own; the others it read in use it noted as damaged)
  // and those the store shows: a base record by its own entry (the reserved records by
  // having been read in use), an extension record by the names it gives or, holding
  // none, by its base's entry, where the sizes it holds went. extensions: the placements
  // (by number) not passed yet; those of word w are passed.
  detail::TRecordWords RecordWords(std::uint64_t w, std::span<const TExtensionPlacement>& extensions) const;
  // The one reconciliation after a whole pass that read recordsRead records: every
  // record the table marks in use is shown or counted, nothing shown is larger than the
  // volume; adds the warnings of what it found.
  void ReconcileTable(std::uint64_t recordsRead);
  // After a pass that left records out (not read, damaged, or not shown): the root's
  // totals are lower bounds (kRecordListedPartly).
  void MarkRootListedPartly();
  // Notes as damaged each record from `from` to `to` - 1, past the table's initialized
  // data, that the table's bitmap marks in use.
  void NoteRecordsPastInitializedData(std::uint64_t from, std::uint64_t to);
  // Holds what the pass placed against the records' own accounts (attribute lists,
  // stream segments) and notes each record that breaks one: part of ReconcileTable,
  // before its tally, over the recordsRead records read of the tableRecords the table
  // states. FExtensionPlacements sorted by number.
  void ReconcileRecordAccounts(std::uint64_t recordsRead, std::uint64_t tableRecords);
  // Reads the lists kept in FListsToRead (a list that cannot be read is noted), before the
  // second pass decodes the extension records that waited for them.
  void ReadListsAfterPass();
  // The warnings of the records noted as damaged, after a pass that did not reach the
  // table's end (cancelled), which is not reconciled: those left out, those shown.
  void TellDamagedRecords(std::uint64_t recordsRead);
  // Where the files take more clusters than the volume's bitmap marks in use, by how much.
  void TellClustersClaimedTwice(const std::optional<std::uint64_t>& capacity);

 public:
  // ---------------------------------------------------------------- Folder totals and clean-up
  // (FolderTotals.cpp; the clean-up of a pass: PassCleanUp.cpp; releasing: RecordRelease.cpp)

  // A CSV export without file lines keeps the totals its folder lines hold; a table read
  // with an assumed cluster size is corrected through its upper-case file (entry 10).
  void CalculateDirSizes(bool reset);
  bool FShowMaxModifiedDate = false;  // carry the newest modified date up the tree
  // Set by a folder scan that added the totals up while it walked, exactly as
  // CalculateDirSizes would: the next CalculateDirSizes with reset keeps them and
  // clears the flag (any later call, such as the refresh after removals, computes
  // them). Cleared with the store.
  bool FTotalsAddedUp = false;
  // The damaged upper-case file of the last table pass was told (told once per pass).
  bool FToldUpCaseDamage = false;

  // (PassCleanUp.cpp)
  void RemoveOrphans();
  // An allocated size beyond the volume's capacity can only come from a damaged record:
  // logged and left out of the totals (the record's allocated size becomes 0).
  void LeaveOutImpossibleSizes();

  // (RecordRelease.cpp)
  void FreeRecordsToDispose();
  void FreeAllRecords();
  void InitializeDirList() { FreeAllRecords(); }

 private:
  // What a clean-up after a pass leaves out.
  struct TPassCleanUp {
    bool ImpossibleSizes = false;  // LeaveOutImpossibleSizes
    bool Orphans = false;          // RemoveOrphans
    bool PathsHeldTwice = false;   // DetachPathsHeldTwice, before the orphans are found
    bool RecordsMarkedFree = false;  // DetachRecordsMarkedFree, before the paths held twice
  };
  // LeaveOutImpossibleSizes and RemoveOrphans as asked, on one read of the records.
  void CleanUpAfterPass(TPassCleanUp asked);
  // Detaches from its folder every entry whose folder holds its name in an entry placed
  // before it, and notes its record; returns them, by address. (PathsHeldTwice.cpp)
  std::vector<const TMFT_RECORD*> DetachPathsHeldTwice();
  // Notes every record read in use that the table's bitmap marks free (in every reading)
  // and detaches the entries of such base records from their folders, so that the
  // clean-up leaves them and what they hold out with the orphans; returns them, by
  // address. (TableReconciliation.cpp)
  std::vector<const TMFT_RECORD*> DetachRecordsMarkedFree();
  // Frees the records at these positions of FFileList (ascending), last first.
  void FreeOrphans(const std::vector<std::size_t>& orphans);
  // Notes the damage that cut each tree of orphans off the root, once per tree; the tops
  // in toldTops (sorted) were told already.
  void NoteOrphanedTrees(const std::vector<std::size_t>& orphans, const std::vector<const TMFT_RECORD*>& toldTops);
  // When the allocations counted add up beyond the volume's capacity: the largest are
  // noted and left out until they fit.
  void LeaveOutClaimsBeyond(std::uint64_t capacity);
  // Releases every record of the store at once when it holds all the record pool's
  // slots; false (nothing released) otherwise.
  bool ReleaseRecordsInBulk();

  // Adds the sums of every subtree to the folders above it (children before parents).
  void AddSubtreeTotals(bool foldersOnly,
                        const std::unordered_map<PMFT_RECORD, std::vector<PMFT_RECORD>>& deletedBelow);

 public:

  // ---------------------------------------------------------------- Table dump
  // (MftDump.cpp)

  void SaveFileToStream(PMFT_RECORD mft, std::ostream& dest, bool UseMFTExtents);

 private:
  // The reader side of the constructor for a dump: opens it and takes its trailer.
  void OpenDumpSource(const TDumpSource& source);
  // Refuses (EScanError) a dump too short for one record or not starting with one.
  void CheckDumpHoldsATable(const TMftDumpFile& file, const std::string& path, std::uint64_t tableBytes);
  // The records the dump's table should hold, by its trailer and its record 0, or by a
  // record begun at its end: those of its initialized data, which the pass reads, and
  // those of its data, past them free.
  struct TDumpTableLength {
    std::uint64_t Initialized = 0;
    std::uint64_t Held = 0;
    TDumpLengths Disagreement;  // where the trailer and record 0 state other lengths
  };
  TDumpTableLength DumpTableLength(std::uint64_t tableBytes, bool trailer) const;
  // A dump without volume data: the cluster size its table's records state, when one
  // does (else 4096 stays assumed).
  void TakeClusterSizeFromRecords();
  // The table is read with a cluster size nothing stated: a dump without volume data
  // whose records state none. Only then are allocated sizes corrected afterwards
  // (CalculateDirSizes); where the volume states it, that holds.
  bool ClusterSizeAssumed() const;

 public:

  // ---------------------------------------------------------------- Directory scan
  // (DirectoryScanner.cpp)

  void DoSlowMode();

  // ---------------------------------------------------------------- CSV re-import
  // (CsvImport.cpp)

  // False when nothing could be read (the slow source's TCsvState says why). Lines it
  // could not read are left out, counted and told as a warning. Raises EScanError when
  // the engine reads no slow source or the file cannot be opened.
  bool LoadFromCSV(const std::u16string& fileName);

 private:
  // The last pass read a CSV export that held folder lines only: its folders keep the
  // totals their lines hold.
  bool ReadFoldersOnlyListing() const;

 public:
  // ---------------------------------------------------------------- Portable devices
  // (PortableScanner.cpp)

  // Looks fname ("device\path") up among the attached devices: mtpid gets the device's
  // identifier, parentid the object the path names ("DEVICE" for an empty path); both
  // stay empty when no device matches, parentid when the path names no object.
  void GetMTPIDFromFriendlyName(std::u16string_view fname, std::u16string& mtpid, std::u16string& parentid);

 private:
  void InitDeviceManager(const TSlowSource& source, TDeviceState& devices);
  // The device scan behind DoSlowMode; false when the source names no attached device.
  bool ScanPortableDevice();

 public:

  // ---------------------------------------------------------------- Progress, cancellation, errors
  // (CancelProcess: NtfsFilesEngine.cpp; SetErrorMessage: RecordStore.cpp)

  void CancelProcess();
  // After a pass the cancel stopped before the end of its table or listing: every folder
  // may hold more than was read, and is marked so (kRecordCutShort).
  void MarkFoldersCutShort();
  // A folder the cancel left unread: marked (MarkCutShort), and the pass noted as cut short.
  void MarkFolderCutShort(TMFT_RECORD& folder);
  // The cancel stopped the last pass before it read everything. A cancel that comes once
  // every folder was read leaves the result whole, and it is shown as whole.
  bool CutShortByCancel() const { return FCutShortByCancel; }
  // Stores a text made while scanning (an exception's) as the error, cut to at most 255
  // bytes at a UTF-8 character boundary.
  void SetErrorMessage(std::string_view message);
  // Stores a message of the engine's own as the error.
  void SetErrorMessage(platform::TMessageText message);
  // Records a warning about a partial result and logs it (in English).
  void AddWarning(platform::TMessageText message);

  std::int32_t index = 0;                 // position in the main window's engine array
  TNFTS_OnProgress OnProgress;            // may be empty
  std::atomic<bool> FCancelled{false};
  bool FCutShortByCancel = false;  // set on the scan thread, read once it has ended
  bool WasError = false;
  platform::TMessageText ErrorMEssage;    // put into words where it is shown
  // Partial results: what a scan that succeeded left out because it could not read it
  // ("Could not read 3 records of the table; they were left out"), one message per kind,
  // put into words where they are shown: as warnings for the target. The debug log has
  // the details.
  std::vector<platform::TMessageText> Warnings;
  // The folders a folder scan could not read in full, as full paths in scan order;
  // their records carry kRecordNotRead and their ancestors kRecordHoldsUnread.
  // The warning names the first TFinishedScan::kUnreadFoldersNamed; the rest it counts.
  std::vector<std::u16string> UnreadFolders;
};

}  // namespace veltrum::scan
