// Raw, read-only access to an NTFS volume held by a block device or an image file.
//
// This is what the table reader needs from the operating system: the volume data a
// live NTFS file system would report (computed here from the boot sector, the $MFT
// record and $Bitmap), the complete run list of $MFT, the table's own bitmap of records
// in use, reads at byte positions and one file record by number. Everything read from the volume is untrusted: sizes are
// validated before they size a buffer, and run lists and records are bounds-checked.
//
// It does not decode file names or folders; that is the scan engine's work. An
// NtfsVolume is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/pure/AlignedBuffer.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {

// The fields of the volume data the file system reports for an NTFS volume, in the
// order of their 96-byte on-disk form.
struct NtfsVolumeData {
  std::int64_t VolumeSerialNumber = 0;
  std::int64_t NumberSectors = 0;
  std::int64_t TotalClusters = 0;
  std::int64_t FreeClusters = 0;
  std::int64_t TotalReserved = 0;
  std::uint32_t BytesPerSector = 0;
  std::uint32_t BytesPerCluster = 0;
  std::uint32_t BytesPerFileRecordSegment = 0;
  std::uint32_t ClustersPerFileRecordSegment = 0;
  std::int64_t MftValidDataLength = 0;
  std::int64_t MftStartLcn = 0;
  std::int64_t Mft2StartLcn = 0;
  std::int64_t MftZoneStart = 0;
  std::int64_t MftZoneEnd = 0;
};

// The table's length as its record 0 states it, in bytes: its initialized size (what
// lies past it reads as zeros, free records) and its data size.
struct NtfsTableLength {
  std::uint64_t Initialized = 0;
  std::uint64_t Data = 0;
};

// One run of $MFT's data: Length clusters from virtual cluster Vcn lie at logical
// cluster Lcn (Lcn < 0: a hole, which $MFT never has on a sound volume).
struct NtfsExtent {
  std::int64_t Vcn = 0;
  std::int64_t Length = 0;
  std::int64_t Lcn = 0;
};

class NtfsVolumeError : public std::runtime_error {
 public:
  enum class Kind { Open, VolumeData };
  // The reason as a message of its own, put into words where it is shown (in a frame
  // that names the volume); what() is its English, for the debug log.
  NtfsVolumeError(Kind kind, TMessageText reason)
      : std::runtime_error(reason.English()), kind_(kind), reason_(std::move(reason)) {}
  Kind GetKind() const { return kind_; }
  const TMessageText& Reason() const { return reason_; }

 private:
  Kind kind_;
  TMessageText reason_;
};

class NtfsVolume {
 public:
  // Auto: unbuffered (O_DIRECT) for a block device, so a one-pass table read neither
  // waits on nor floods the page cache; buffered for an image file, whose pages the
  // cache holds anyway. Direct asks for O_DIRECT on either.
  enum class IoMode { Auto, Direct, Buffered };

  // Opens a block device or an image file read-only. O_DIRECT falls back to buffered
  // reads where the file system refuses it (tmpfs, some FUSE mounts). Throws
  // NtfsVolumeError(Open) with the system's message text.
  explicit NtfsVolume(std::string path, IoMode mode = IoMode::Auto);

  // Reads the boot sector, $MFT's record 0 with its extension records and $Bitmap.
  // Throws NtfsVolumeError(VolumeData) with a short reason when the volume is not NTFS
  // or its structures are implausible.
  void LoadVolumeData();

  const std::string& Path() const { return path_; }
  const NtfsVolumeData& VolumeData() const { return volumeData_; }
  // The complete run list of $MFT: record 0's runs and those of every extension record.
  std::span<const NtfsExtent> MftExtents() const { return mftExtents_; }
  // The table's length as record 0 states it: the data size of $MFT, in bytes, and its
  // initialized size. VolumeData().MftValidDataLength is what can be read of it: no more
  // than the initialized data and the runs reach.
  std::uint64_t MftStatedLength() const { return mftLength_.Data; }
  std::uint64_t MftInitializedLength() const { return mftLength_.Initialized; }

  // $MFT's bitmap of records in use (bit n of byte n / 8 for record n), read from the
  // volume now, at most the bytes that `records` records need. It may be shorter when
  // the bitmap covers fewer records; nullopt when record 0 holds no bitmap that can be
  // read (none, or runs or a size that do not fit the volume, or a failed read).
  std::optional<std::vector<std::uint8_t>> ReadMftBitmap(std::uint64_t records);
  bool DirectIo() const { return direct_; }
  // Alignment that buffers, positions and lengths of direct reads need (1 when buffered).
  std::size_t Alignment() const { return direct_ ? alignment_ : 1; }

  // Reads dest.size() bytes at offset; returns the bytes read, fewer at the end of the
  // volume or on an error (then LastError() holds errno). Direct reads into an aligned
  // buffer at an aligned offset go straight to the device; others through a bounce
  // buffer.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest);
  int LastError() const { return lastError_; }

  // Byte position of file record n on the volume and the number of whole records from
  // n to the end of its run; nullopt when the run list does not cover n.
  struct RecordPlace {
    std::uint64_t Offset;
    std::uint64_t Contiguous;
  };
  std::optional<RecordPlace> LocateRecord(std::uint64_t n) const;

  // The value of a non-resident attribute list, given the attribute's bytes as its record
  // holds them (header and runs): nullopt when its size or runs do not fit the volume, it
  // is larger than any list can be, or it cannot be read whole.
  std::optional<std::vector<std::uint8_t>> ReadAttributeListValue(std::span<const std::uint8_t> attribute);

  // Reads file record n fixed up. Returns false with dest zero-filled when the record
  // lies beyond the table, cannot be read, fails its fix-ups or is not in use.
  // dest must hold at least one record.
  bool ReadFileRecord(std::uint64_t n, std::span<std::uint8_t> dest);

 private:
  // The table's bytes from byte `from` of its data on, across its extents; false when
  // the extents do not cover them or they cannot be read.
  bool ReadTableBytes(std::uint64_t from, std::span<std::uint8_t> dest);
  std::size_t ReadPlain(std::uint64_t offset, std::uint8_t* dest, std::size_t size);
  void SwitchToBuffered();
  void ReadBootSector();
  void ReadMftRecordZero();
  void ReadMftExtensionRecords(std::span<const std::uint8_t> attributeList);
  void CountFreeClusters();

  std::string path_;
  UniqueFd fd_;
  bool direct_ = false;
  std::size_t alignment_ = 1;
  int lastError_ = 0;
  AlignedBuffer bounce_;
  NtfsVolumeData volumeData_;
  std::vector<NtfsExtent> mftExtents_;
  NtfsTableLength mftLength_;

 public:
  // Where $MFT's bitmap lies: its value when resident, else its runs; its size in bytes.
  struct TableBitmapPlace {
    bool Found = false;
    std::vector<std::uint8_t> Resident;
    std::vector<NtfsExtent> Runs;
    std::uint64_t Size = 0;
  };

 private:
  TableBitmapPlace mftBitmap_;
};

// Applies a record's update sequence in place, as the record lay on the volume (each
// 512-byte stride ends in the update sequence number, replaced by the saved bytes).
// Returns false when the header is implausible (a count other than one more than the
// strides, 0 among them) or a stride does not end in the sequence number.
bool ApplyNtfsFixups(std::span<std::uint8_t> record);

// The length of the table that its record 0 (fixed up) states, whose initialized part
// holds at least one record and no more than is allocated; nullopt when the record
// states none.
std::optional<NtfsTableLength> NtfsStatedTableLength(std::span<const std::uint8_t> recordZero);

// The cluster size a record (fixed up) states through its unnamed data: the bytes its
// first segment allocates over the clusters that segment maps, a power of two from 256
// bytes to 2 MiB. nullopt when it states none, or when the record holds an attribute
// list (its data may continue in other records, and the one segment maps a part).
std::optional<std::uint32_t> NtfsStatedClusterSize(std::span<const std::uint8_t> record);

// The runs of the table's data that its record 0 (fixed up) holds, on a volume of
// totalClusters clusters (those its extension records hold are not among them); empty
// when they cannot be read or do not fit the volume.
std::vector<NtfsExtent> NtfsTableRuns(std::span<const std::uint8_t> recordZero, std::int64_t totalClusters);

// The table's bitmap of records in use when its record 0 (fixed up) holds it resident;
// nullopt otherwise (a bitmap of its own clusters is read through NtfsVolume).
std::optional<std::vector<std::uint8_t>> NtfsResidentTableBitmap(std::span<const std::uint8_t> recordZero);

// The block device mounted at mountPoint when its file system is NTFS (ntfs3, ntfs,
// or fuseblk whose device starts with an NTFS boot sector) and the mount shows the
// volume from its root (not a bind mount of a sub-folder), read from mountinfoText
// (the contents of /proc/self/mountinfo).
std::optional<std::string> NtfsDeviceOfMountPoint(std::string_view mountPoint,
                                                  std::string_view mountinfoText);

// What a scan target names as an NTFS volume: the path itself when it is a block
// device or file with an NTFS boot sector, else the device of the NTFS file system
// mounted whole exactly at that path; nullopt otherwise. The second form reads the
// mounts from mountinfoText instead of the process's own.
std::optional<std::string> ResolveNtfsSource(const std::string& path);
std::optional<std::string> ResolveNtfsSource(const std::string& path, std::string_view mountinfoText);

}  // namespace veltrum::platform
