// What an engine keeps of the source it reads, one object per kind of source, so that
// the engine itself holds no field of one source only. The engine holds one
// TSourceState, the alternative of the source it was made with; a source's scanner
// reaches its own object and nothing else. None of this is read per record: the table
// pass asks for its reader once a chunk, the CSV import and the device scan hold a
// reference to their object for the whole pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/pure/MessageText.h"
#include "scan/MftRecord.h"
#include "scan/Portable.h"
#include "scan/RecordCounts.h"
#include "scan/TableReader.h"

namespace veltrum::platform {
class NtfsVolume;
}

namespace veltrum::scan {

class TMftDumpFile;

// A live NTFS volume or image: the open volume, the table reads made of it, where the
// table lies on it and the length its record 0 states.
struct TVolumeState {
  std::shared_ptr<platform::NtfsVolume> Handle;   // empty once the source is closed
  // The table reads of the open volume (the pass's chunks, the direct record request);
  // empty once the source is closed.
  std::shared_ptr<TTableReader> TableReader;
  std::vector<TMFT_EXTENTS> Extents;               // the table's runs on the volume
  bool ExtentsAvailable = false;
  std::uint64_t TableStatedBytes = 0;              // 0 when not known
  std::uint64_t TableInitializedBytes = 0;         // of them, initialized; 0 when not known
};

// The initialized lengths of a dump's table in bytes, as its trailer and its record 0
// state them; both 0 unless both state one and they differ.
struct TDumpLengths {
  std::uint64_t Trailer = 0;
  std::uint64_t RecordZero = 0;
  bool Differ() const { return Trailer != RecordZero; }
};

// A table dump: the open file, what its trailer said and how many records it should hold.
struct TDumpState {
  std::shared_ptr<TMftDumpFile> File;  // empty once the source is closed
  bool VolumeDataTrailer = false;      // the dump carried a volume-data trailer
  char16_t TrailerDriveLetter = 0;     // letter byte of a VOLDATA2 trailer
  bool TrailerDamaged = false;         // a trailer with impossible values, read with the defaults
  // Without volume data, the cluster size its own records state; false when none does
  // and 4096 is assumed.
  bool ClusterSizeFromRecords = false;
  // The records of the dump's table that hold initialized data, by the longer of the
  // lengths its trailer and its record 0 state: a pass that reads fewer tells that the
  // dump ends early. Past them, up to its data size, records are free.
  std::uint64_t TableRecords = 0;
  TDumpLengths LengthsStated;  // where they disagree, told
  // The records the dump holds before its trailer beyond its table's data: no table holds
  // them, and the pass tells that it left them out.
  std::uint64_t RecordsBeyondTable = 0;
};

// A portable device named "device\path": the devices looked up, the one the scan reads.
struct TDeviceState {
  std::unique_ptr<TDeviceManager> Manager;  // empty when the path is a local one
  TDevice* Device = nullptr;                // the device the scan reads (Manager's)
  std::u16string DeviceID;
  std::u16string FriendlyName;              // the device's name when a device is read
};

// What a folder row of a partial CSV listing states beyond the rows below it: the rows
// its export left out on purpose, counted in its totals and those above it.
struct TUnlistedAmounts {
  PMFT_RECORD folder = nullptr;
  TOwnCounts amounts;
};

// A CSV export read back: whether it held file lines, whether it says it is partial
// (scan/PartialListing.h) and what its totals take from its folder rows beyond its rows,
// and what became of its lines.
struct TCsvState {
  bool HasFiles = false;
  bool Partial = false;
  // Rows whose PARTIAL column says their figures are lower bounds: the scan that wrote
  // the listing did not read everything (rows it left out on purpose carry no word).
  std::uint64_t MarkedRows = 0;
  std::vector<TUnlistedAmounts> Unlisted;
  // Why the import read nothing ("it holds no file or folder lines"); empty otherwise.
  platform::TMessageText Failure;
  struct TLines {
    std::uint64_t inFile = 0;
    std::uint64_t read = 0;
    std::uint64_t leftOut = 0;
    std::uint64_t rowsLeftOut = 0;  // the rows those held (a line of rows run together counts each)
  };
  TLines Lines;
};

// A folder tree: which file each record is, as the scan read it, so that a command can
// tell the entry from what takes its place later. The inode of the record at each
// position of the engine's file list (0: not read), all on Device, the scanned root's
// file system (a mount point below the root is not entered). Records added after the
// scan have none.
struct TFolderState {
  std::vector<std::uint64_t> Inodes;
  std::uint64_t Device = 0;
};

// A path read record by record: a folder tree, a portable device or a CSV export, which
// of them is known only when the pass looks at the path, so it keeps each one's state.
struct TSlowState {
  std::uint32_t BytesPerCluster = 4096;  // the folder's allocation unit (free-space query)
  TDeviceState Devices;
  TCsvState Csv;
  TFolderState Folder;
};

// None: an engine made empty (its records are built by hand).
using TSourceState = std::variant<std::monostate, TVolumeState, TDumpState, TSlowState>;

}  // namespace veltrum::scan
