// Reads the few NTFS structures needed to locate the master file table: boot sector,
// record 0 of $MFT (with its attribute list and extension records), the table's own
// bitmap of records in use and $Bitmap. The
// attribute walk here is deliberately minimal; full record decoding belongs to the scan
// engine.
#include "platform/NtfsVolume.h"

#include "platform/Mounts.h"
#include "platform/pure/PathParts.h"
#include "platform/ErrorText.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace veltrum::platform {
namespace {

constexpr std::uint32_t kAttrAttributeList = 0x20;
constexpr std::uint32_t kAttrData = 0x80;
constexpr std::uint32_t kAttrBitmap = 0xB0;
constexpr std::uint32_t kAttrEnd = 0xFFFFFFFF;
// A sound $MFT has a handful of runs; a million is far beyond any real volume and keeps
// a corrupt attribute list from growing the list without bound.
constexpr std::size_t kMaxExtents = 1 << 20;
constexpr std::size_t kMaxAttributeList = 1 << 20;
// The bitmap of the largest table the scan engine indexes (2^31 records).
constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t(1) << 28;

template <typename T>
T Le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

bool InBounds(std::size_t offset, std::size_t length, std::size_t size) {
  return offset <= size && length <= size - offset;
}

[[noreturn]] void BadVolume(TMessageText why) {
  throw NtfsVolumeError(NtfsVolumeError::Kind::VolumeData, std::move(why));
}

// One attribute of a record, as far as this walk needs it.
struct Attribute {
  std::uint32_t Type = 0;
  bool NonResident = false;
  std::uint8_t NameLength = 0;
  std::span<const std::uint8_t> Bytes;  // the whole attribute
};

// Calls visit(attribute) for each attribute of a fixed-up record until it returns false.
template <typename Visit>
void WalkAttributes(std::span<const std::uint8_t> record, Visit visit) {
  std::size_t used = std::min<std::size_t>(Le<std::uint32_t>(record, 0x18), record.size());
  std::size_t offset = Le<std::uint16_t>(record, 0x14);
  while (InBounds(offset, 16, used)) {
    std::uint32_t type = Le<std::uint32_t>(record, offset);
    if (type == kAttrEnd) return;
    std::uint32_t length = Le<std::uint32_t>(record, offset + 4);
    if (length < 16 || length % 8 != 0 || !InBounds(offset, length, used)) return;
    Attribute attribute;
    attribute.Type = type;
    attribute.NonResident = record[offset + 8] != 0;
    attribute.NameLength = record[offset + 9];
    attribute.Bytes = record.subspan(offset, length);
    if (!visit(attribute)) return;
    offset += length;
  }
}

// Resident value of an attribute, empty when out of bounds.
std::span<const std::uint8_t> ResidentValue(const Attribute& a) {
  std::uint32_t length = Le<std::uint32_t>(a.Bytes, 0x10);
  std::uint16_t offset = Le<std::uint16_t>(a.Bytes, 0x14);
  if (!InBounds(offset, length, a.Bytes.size())) return {};
  return a.Bytes.subspan(offset, length);
}

// The first segment of $MFT's unnamed data, as record 0 holds it.
bool IsTableData(const Attribute& a) {
  return a.Type == kAttrData && a.NameLength == 0 && a.NonResident && Le<std::int64_t>(a.Bytes, 0x10) == 0;
}

// The table's length as that segment states it: its initialized (valid) size, which
// holds at least record 0 and no more than is allocated, and its data size (0 when
// negative); nullopt otherwise.
std::optional<NtfsTableLength> StatedTableLength(const Attribute& a, std::size_t recordSize) {
  const std::int64_t allocated = Le<std::int64_t>(a.Bytes, 0x28);
  const std::int64_t size = Le<std::int64_t>(a.Bytes, 0x30);
  const std::int64_t valid = Le<std::int64_t>(a.Bytes, 0x38);
  if (valid < std::int64_t(recordSize) || valid > allocated) return std::nullopt;
  return NtfsTableLength{std::uint64_t(valid), size > 0 ? std::uint64_t(size) : 0};
}

// $MFT's own unnamed bitmap of records in use, as record 0 or an extension record holds it.
bool IsTableBitmap(const Attribute& a) {
  return a.Type == kAttrBitmap && a.NameLength == 0 && (!a.NonResident || Le<std::int64_t>(a.Bytes, 0x10) == 0);
}

// Decodes the mapping pairs of a non-resident attribute segment, appending extents.
// Returns false on a malformed run list.
bool DecodeRuns(const Attribute& a, std::int64_t totalClusters, std::vector<NtfsExtent>& out) {
  if (a.Bytes.size() < 0x40) return false;
  std::int64_t vcn = Le<std::int64_t>(a.Bytes, 0x10);
  std::int64_t lastVcn = Le<std::int64_t>(a.Bytes, 0x18);
  std::size_t offset = Le<std::uint16_t>(a.Bytes, 0x20);
  if (vcn < 0 || offset >= a.Bytes.size()) return false;
  std::int64_t lcn = 0;
  while (offset < a.Bytes.size()) {
    std::uint8_t header = a.Bytes[offset];
    if (header == 0) break;
    unsigned lengthSize = header & 0x0F;
    unsigned lcnSize = header >> 4;
    if (lengthSize == 0 || lengthSize > 8 || lcnSize > 8 ||
        !InBounds(offset + 1, lengthSize + lcnSize, a.Bytes.size()))
      return false;
    std::uint64_t rawLength = 0;
    for (unsigned i = 0; i < lengthSize; ++i)
      rawLength |= std::uint64_t(a.Bytes[offset + 1 + i]) << (8 * i);
    std::int64_t length = std::int64_t(rawLength);
    if (length <= 0 || length > totalClusters) return false;
    NtfsExtent extent{vcn, length, -1};
    if (lcnSize > 0) {
      std::uint64_t raw = 0;
      for (unsigned i = 0; i < lcnSize; ++i)
        raw |= std::uint64_t(a.Bytes[offset + 1 + lengthSize + i]) << (8 * i);
      if (lcnSize < 8 && (raw >> (8 * lcnSize - 1)) & 1) raw |= ~std::uint64_t(0) << (8 * lcnSize);
      std::int64_t delta = std::int64_t(raw);
      if ((delta > 0 && lcn > totalClusters) || (delta < 0 && lcn < -totalClusters)) return false;
      lcn += delta;
      if (lcn < 0 || lcn > totalClusters - length) return false;
      extent.Lcn = lcn;
    }
    if (out.size() >= kMaxExtents) return false;
    out.push_back(extent);
    vcn += length;
    offset += 1 + lengthSize + lcnSize;
  }
  return vcn - 1 <= lastVcn;
}

// Where a table bitmap attribute lies; not Found when its size or runs do not fit the
// volume (the table is read all the same, without its bitmap).
NtfsVolume::TableBitmapPlace TableBitmapOf(const Attribute& a, std::int64_t totalClusters) {
  NtfsVolume::TableBitmapPlace place;
  if (!a.NonResident) {
    const std::span<const std::uint8_t> value = ResidentValue(a);
    place.Resident.assign(value.begin(), value.end());
    place.Size = value.size();
    place.Found = true;
    return place;
  }
  // What lies past its initialized size reads as zeros, which would mark every record
  // there free: the bitmap's account ends where its initialized data does.
  const std::int64_t size = std::min(Le<std::int64_t>(a.Bytes, 0x30), Le<std::int64_t>(a.Bytes, 0x38));
  if (!DecodeRuns(a, totalClusters, place.Runs)) return {};
  place.Size = size > 0 ? std::uint64_t(size) : 0;
  place.Found = !place.Runs.empty();
  return place;
}

std::optional<std::uint64_t> LocateVcn(std::span<const NtfsExtent> extents, std::int64_t vcn,
                                       std::int64_t* left) {
  for (const NtfsExtent& e : extents) {
    if (vcn >= e.Vcn && vcn - e.Vcn < e.Length) {
      if (e.Lcn < 0) return std::nullopt;
      if (left) *left = e.Length - (vcn - e.Vcn);
      return std::uint64_t(e.Lcn + (vcn - e.Vcn));
    }
  }
  return std::nullopt;
}

}  // namespace

bool ApplyNtfsFixups(std::span<std::uint8_t> record) {
  if (record.size() < 48 || std::memcmp(record.data(), "FILE", 4) != 0) return false;
  std::uint16_t usaOffset = Le<std::uint16_t>(record, 4);
  std::uint16_t usaCount = Le<std::uint16_t>(record, 6);
  std::size_t strides = record.size() / 512;
  if (usaCount - 1u != strides || usaOffset % 2 != 0 ||
      !InBounds(usaOffset, std::size_t(usaCount) * 2, record.size()))
    return false;
  std::uint16_t usn = Le<std::uint16_t>(record, usaOffset);
  for (std::size_t i = 0; i < strides; ++i) {
    std::size_t tail = (i + 1) * 512 - 2;
    if (Le<std::uint16_t>(record, tail) != usn) return false;
    std::memcpy(record.data() + tail, record.data() + usaOffset + 2 * (i + 1), 2);
  }
  return true;
}

NtfsVolume::NtfsVolume(std::string path, IoMode mode) : path_(std::move(path)) {
  const int flags = O_RDONLY | O_CLOEXEC;
  fd_.Reset(::open(path_.c_str(), flags));
  if (!fd_) throw NtfsVolumeError(NtfsVolumeError::Kind::Open, ErrorReason(errno));
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) throw NtfsVolumeError(NtfsVolumeError::Kind::Open, ErrorReason(errno));
  if (mode == IoMode::Direct || (mode == IoMode::Auto && S_ISBLK(st.st_mode))) {
    UniqueFd direct(::open(path_.c_str(), flags | O_DIRECT));
    if (direct) {
      fd_ = std::move(direct);
      direct_ = true;
    }
  }
  if (S_ISBLK(st.st_mode)) {
    int block = 0;
    alignment_ = ::ioctl(fd_.Get(), BLKSSZGET, &block) == 0 && block >= 512 ? std::size_t(block) : 4096;
  } else if (S_ISREG(st.st_mode)) {
    alignment_ = 4096;
  } else {
    throw NtfsVolumeError(NtfsVolumeError::Kind::Open, ErrorReason(EINVAL));
  }
  if (alignment_ > 65536 || !std::has_single_bit(alignment_)) alignment_ = 4096;
}

void NtfsVolume::SwitchToBuffered() {
  UniqueFd plain(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (plain) {
    fd_ = std::move(plain);
    direct_ = false;
  }
}

std::size_t NtfsVolume::ReadPlain(std::uint64_t offset, std::uint8_t* dest, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd_.Get(), dest + done, size - done, off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = errno;
      break;
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  return done;
}

std::size_t NtfsVolume::ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest) {
  lastError_ = 0;
  if (dest.empty()) return 0;
  if (offset > std::uint64_t(INT64_MAX) - dest.size()) {
    lastError_ = EINVAL;
    return 0;
  }
  if (!direct_) return ReadPlain(offset, dest.data(), dest.size());

  auto aligned = [&](std::uint64_t v) { return v % alignment_ == 0; };
  if (aligned(offset) && aligned(dest.size()) && aligned(reinterpret_cast<std::uintptr_t>(dest.data()))) {
    std::size_t n = ReadPlain(offset, dest.data(), dest.size());
    if (n == 0 && lastError_ == EINVAL) {
      // Some file systems accept O_DIRECT at open and refuse it at read time.
      SwitchToBuffered();
      if (!direct_) return ReadPlain(offset, dest.data(), dest.size());
    }
    return n;
  }

  // Unaligned request: read whole aligned blocks through the bounce buffer, at most
  // 1 MiB at a time.
  constexpr std::size_t kBounce = 1 << 20;
  if (bounce_.Size() < kBounce) bounce_.Allocate(kBounce, alignment_);
  std::size_t done = 0;
  while (done < dest.size()) {
    std::uint64_t want = offset + done;
    std::uint64_t start = want / alignment_ * alignment_;
    std::size_t skip = std::size_t(want - start);
    std::size_t span = std::min<std::size_t>(kBounce, (skip + (dest.size() - done) + alignment_ - 1) /
                                                          alignment_ * alignment_);
    std::size_t got = ReadPlain(start, bounce_.Data(), span);
    if (got == 0 && lastError_ == EINVAL && done == 0) {
      SwitchToBuffered();
      if (!direct_) return ReadPlain(offset, dest.data(), dest.size());
    }
    if (got <= skip) break;
    std::size_t take = std::min(got - skip, dest.size() - done);
    std::memcpy(dest.data() + done, bounce_.Data() + skip, take);
    done += take;
    if (got < span) break;
  }
  return done;
}

void NtfsVolume::LoadVolumeData() {
  volumeData_ = {};
  mftExtents_.clear();
  mftLength_ = {};
  mftBitmap_ = {};
  ReadBootSector();
  ReadMftRecordZero();
  CountFreeClusters();
}

void NtfsVolume::ReadBootSector() {
  std::uint8_t boot[512];
  if (ReadAt(0, boot) != sizeof boot)
    BadVolume(lastError_ ? ErrorReason(lastError_) : Said("the boot sector cannot be read"));
  std::span<const std::uint8_t> b(boot);
  if (std::memcmp(boot + 3, "NTFS    ", 8) != 0) BadVolume(Said("not an NTFS file system"));

  std::uint32_t bytesPerSector = Le<std::uint16_t>(b, 0x0B);
  std::uint8_t rawSpc = boot[0x0D];
  std::uint32_t sectorsPerCluster = rawSpc > 0x80 ? (256 - rawSpc < 32 ? 1u << (256 - rawSpc) : 0) : rawSpc;
  if (bytesPerSector < 256 || bytesPerSector > 4096 || !std::has_single_bit(bytesPerSector))
    BadVolume(Said("invalid sector size"));
  std::uint64_t cluster = std::uint64_t(bytesPerSector) * sectorsPerCluster;
  if (sectorsPerCluster == 0 || !std::has_single_bit(cluster) || cluster > (2u << 20))
    BadVolume(Said("invalid cluster size"));

  std::int64_t sectors = Le<std::int64_t>(b, 0x28);
  std::int64_t clusters = sectors / std::int64_t(sectorsPerCluster);
  std::int64_t mftLcn = Le<std::int64_t>(b, 0x30);
  if (sectors <= 0 || clusters <= 0 || clusters > (std::int64_t(1) << 48))
    BadVolume(Said("invalid volume size"));
  if (mftLcn <= 0 || mftLcn >= clusters) BadVolume(Said("invalid $MFT position"));

  auto rawRecord = std::int8_t(boot[0x40]);
  std::uint64_t recordSize = rawRecord < 0 ? (-rawRecord < 32 ? std::uint64_t(1) << -rawRecord : 0)
                                           : std::uint64_t(rawRecord) * cluster;
  if (recordSize < 256 || recordSize > 65536 || !std::has_single_bit(recordSize) ||
      recordSize < bytesPerSector)
    BadVolume(Said("invalid file record size"));

  NtfsVolumeData& v = volumeData_;
  v.VolumeSerialNumber = Le<std::int64_t>(b, 0x48);
  v.NumberSectors = sectors;
  v.TotalClusters = clusters;
  v.BytesPerSector = bytesPerSector;
  v.BytesPerCluster = std::uint32_t(cluster);
  v.BytesPerFileRecordSegment = std::uint32_t(recordSize);
  v.ClustersPerFileRecordSegment = std::uint32_t(recordSize / cluster);
  v.MftStartLcn = mftLcn;
  v.Mft2StartLcn = Le<std::int64_t>(b, 0x38);
}

void NtfsVolume::ReadMftRecordZero() {
  const NtfsVolumeData& v = volumeData_;
  std::size_t recordSize = v.BytesPerFileRecordSegment;
  std::vector<std::uint8_t> record(recordSize);
  if (ReadAt(std::uint64_t(v.MftStartLcn) * v.BytesPerCluster, record) != recordSize)
    BadVolume(Said("the first $MFT record cannot be read"));
  if (!ApplyNtfsFixups(record)) BadVolume(Said("the first $MFT record is damaged"));

  std::span<const std::uint8_t> attributeList;
  std::optional<std::vector<std::uint8_t>> attributeListStorage;
  bool listNonResident = false;
  bool found = false;
  WalkAttributes(record, [&](const Attribute& a) {
    if (a.Type == kAttrAttributeList) {
      if (a.NonResident) {
        listNonResident = true;
        attributeListStorage = ReadAttributeListValue(a.Bytes);
      } else {
        attributeList = ResidentValue(a);
      }
    } else if (IsTableData(a) && !found) {
      found = true;
      const std::optional<NtfsTableLength> length = StatedTableLength(a, recordSize);
      if (!DecodeRuns(a, v.TotalClusters, mftExtents_)) BadVolume(Said("the $MFT run list is damaged"));
      if (!length) BadVolume(Said("invalid $MFT size"));
      volumeData_.MftValidDataLength = std::int64_t(length->Initialized);
      mftLength_ = *length;
    } else if (IsTableBitmap(a) && !mftBitmap_.Found) {
      mftBitmap_ = TableBitmapOf(a, v.TotalClusters);
    }
    return true;
  });
  if (!found || mftExtents_.empty()) BadVolume(Said("$MFT has no data"));

  if (listNonResident) {
    if (!attributeListStorage) BadVolume(Said("the $MFT attribute list is damaged"));
    attributeList = *attributeListStorage;
  }
  ReadMftExtensionRecords(attributeList);

  // What can be read: no more than the runs reach.
  std::int64_t covered = mftExtents_.back().Vcn + mftExtents_.back().Length;
  if (volumeData_.MftValidDataLength / v.BytesPerCluster > covered)
    volumeData_.MftValidDataLength = covered * std::int64_t(v.BytesPerCluster);
}

std::optional<std::vector<std::uint8_t>> NtfsVolume::ReadAttributeListValue(std::span<const std::uint8_t> attribute) {
  // A non-resident attribute list lives in clusters of its own.
  const NtfsVolumeData& v = volumeData_;
  std::vector<NtfsExtent> runs;
  const std::int64_t size = Le<std::int64_t>(attribute, 0x30);
  Attribute a;
  a.Type = kAttrAttributeList;
  a.NonResident = true;
  a.Bytes = attribute;
  if (size <= 0 || std::size_t(size) > kMaxAttributeList || !DecodeRuns(a, v.TotalClusters, runs)) return std::nullopt;
  std::vector<std::uint8_t> value(static_cast<std::size_t>(size));
  std::size_t done = 0;
  for (const NtfsExtent& e : runs) {
    if (done >= value.size()) break;
    if (e.Lcn < 0) return std::nullopt;
    const std::size_t take =
        std::size_t(std::min<std::uint64_t>(std::uint64_t(e.Length) * v.BytesPerCluster, value.size() - done));
    if (ReadAt(std::uint64_t(e.Lcn) * v.BytesPerCluster, {value.data() + done, take}) != take) return std::nullopt;
    done += take;
  }
  if (done < value.size()) return std::nullopt;
  return value;
}

void NtfsVolume::ReadMftExtensionRecords(std::span<const std::uint8_t> attributeList) {
  const NtfsVolumeData& v = volumeData_;
  // Runs held in extension records, in the order of the list (ascending starting VCN),
  // and the table's bitmap when record 0 had no room for it.
  std::vector<std::uint8_t> extension(v.BytesPerFileRecordSegment);
  for (std::size_t offset = 0; InBounds(offset, 0x1A, attributeList.size());) {
    std::uint16_t entryLength = Le<std::uint16_t>(attributeList, offset + 4);
    if (entryLength < 0x1A || !InBounds(offset, entryLength, attributeList.size())) break;
    std::uint32_t type = Le<std::uint32_t>(attributeList, offset);
    std::uint8_t nameLength = attributeList[offset + 6];
    std::int64_t startVcn = Le<std::int64_t>(attributeList, offset + 8);
    std::uint64_t reference = Le<std::uint64_t>(attributeList, offset + 0x10) & 0xFFFFFFFFFFFFull;
    offset += entryLength;
    if (nameLength != 0 || reference == 0) continue;
    if (type == kAttrBitmap && startVcn == 0 && !mftBitmap_.Found) {
      if (!ReadFileRecord(reference, extension)) continue;
      WalkAttributes(extension, [&](const Attribute& a) {
        if (IsTableBitmap(a)) mftBitmap_ = TableBitmapOf(a, v.TotalClusters);
        return !mftBitmap_.Found;
      });
      continue;
    }
    if (type != kAttrData || startVcn == 0) continue;
    std::int64_t expectedVcn = mftExtents_.back().Vcn + mftExtents_.back().Length;
    if (startVcn != expectedVcn) BadVolume(Said("the $MFT run list is damaged"));
    if (!ReadFileRecord(reference, extension)) BadVolume(Said("an $MFT extension record cannot be read"));
    bool merged = false;
    WalkAttributes(extension, [&](const Attribute& a) {
      if (a.Type == kAttrData && a.NameLength == 0 && a.NonResident &&
          Le<std::int64_t>(a.Bytes, 0x10) == startVcn) {
        if (!DecodeRuns(a, v.TotalClusters, mftExtents_)) BadVolume(Said("the $MFT run list is damaged"));
        merged = true;
        return false;
      }
      return true;
    });
    if (!merged) BadVolume(Said("the $MFT run list is damaged"));
  }
}

std::optional<std::vector<std::uint8_t>> NtfsVolume::ReadMftBitmap(std::uint64_t records) {
  const TableBitmapPlace& place = mftBitmap_;
  if (!place.Found) return std::nullopt;
  const std::uint64_t wanted = std::min({place.Size, (records + 7) / 8, kMaxBitmapBytes});
  if (place.Runs.empty()) {
    const auto end = place.Resident.begin() + std::ptrdiff_t(std::min<std::uint64_t>(wanted, place.Resident.size()));
    return std::vector<std::uint8_t>(place.Resident.begin(), end);
  }
  std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(wanted));
  const std::uint64_t c = volumeData_.BytesPerCluster;
  std::size_t done = 0;
  for (const NtfsExtent& e : place.Runs) {
    if (done == bitmap.size()) break;
    if (e.Lcn < 0) return std::nullopt;  // a hole where the table's records are told
    const std::size_t take = std::size_t(std::min<std::uint64_t>(std::uint64_t(e.Length) * c, bitmap.size() - done));
    if (ReadAt(std::uint64_t(e.Lcn) * c, {bitmap.data() + done, take}) != take) return std::nullopt;
    done += take;
  }
  bitmap.resize(done);
  return bitmap;
}

void NtfsVolume::CountFreeClusters() {
  // Free space is shown, not relied upon: a damaged $Bitmap leaves it at 0.
  const NtfsVolumeData& v = volumeData_;
  std::vector<std::uint8_t> record(v.BytesPerFileRecordSegment);
  if (!ReadFileRecord(6, record)) return;
  std::vector<NtfsExtent> runs;
  std::span<const std::uint8_t> resident;
  bool ok = false;
  WalkAttributes(record, [&](const Attribute& a) {
    if (a.Type != kAttrData || a.NameLength != 0) return true;
    if (a.NonResident) ok = Le<std::int64_t>(a.Bytes, 0x10) == 0 && DecodeRuns(a, v.TotalClusters, runs);
    else {
      resident = ResidentValue(a);
      ok = true;
    }
    return false;
  });
  if (!ok) return;

  std::int64_t bitsLeft = v.TotalClusters;
  std::int64_t used = 0;
  auto count = [&](std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
      if (bitsLeft <= 0) return;
      if (bitsLeft < 8) byte &= std::uint8_t((1u << bitsLeft) - 1);
      used += std::popcount(byte);
      bitsLeft -= 8;
    }
  };
  if (!resident.empty() || runs.empty()) {
    count(resident);
  } else {
    AlignedBuffer buffer(1 << 20, Alignment());
    for (const NtfsExtent& e : runs) {
      std::uint64_t bytes = std::uint64_t(e.Length) * v.BytesPerCluster;
      for (std::uint64_t done = 0; done < bytes && bitsLeft > 0;) {
        std::size_t take = std::size_t(std::min<std::uint64_t>(buffer.Size(), bytes - done));
        if (e.Lcn < 0) {
          std::memset(buffer.Data(), 0, take);
        } else if (ReadAt(std::uint64_t(e.Lcn) * v.BytesPerCluster + done, {buffer.Data(), take}) != take) {
          return;
        }
        count({buffer.Data(), take});
        done += take;
      }
    }
  }
  if (bitsLeft > 0) return;
  volumeData_.FreeClusters = v.TotalClusters - used;
}

std::optional<NtfsVolume::RecordPlace> NtfsVolume::LocateRecord(std::uint64_t n) const {
  const NtfsVolumeData& v = volumeData_;
  if (v.BytesPerCluster == 0 || v.BytesPerFileRecordSegment == 0) return std::nullopt;
  std::uint64_t s = v.BytesPerFileRecordSegment, c = v.BytesPerCluster;
  if (n > (std::uint64_t(1) << 48)) return std::nullopt;
  std::uint64_t vcn = n * s / c;
  std::uint64_t within = n * s - vcn * c;
  std::int64_t left = 0;
  auto lcn = LocateVcn(mftExtents_, std::int64_t(vcn), &left);
  if (!lcn) return std::nullopt;
  return RecordPlace{*lcn * c + within, (std::uint64_t(left) * c - within) / s};
}

bool NtfsVolume::ReadFileRecord(std::uint64_t n, std::span<std::uint8_t> dest) {
  std::size_t s = volumeData_.BytesPerFileRecordSegment;
  if (dest.size() < s) {
    std::fill(dest.begin(), dest.end(), 0);
    return false;
  }
  std::span<std::uint8_t> record = dest.first(s);
  std::uint64_t records = std::uint64_t(volumeData_.MftValidDataLength) / s;
  // Record 0 locates the others; while it is being read, the table's size is unknown.
  bool ok = (records == 0 || n < records) && n <= (std::uint64_t(1) << 48) && ReadTableBytes(n * s, record) &&
            ApplyNtfsFixups(record) && (Le<std::uint16_t>(record, 0x16) & 1) != 0;
  if (!ok) std::fill(dest.begin(), dest.end(), 0);
  return ok;
}

bool NtfsVolume::ReadTableBytes(std::uint64_t from, std::span<std::uint8_t> dest) {
  // Where clusters are smaller than records, a record may begin in one extent of the
  // table and end in the next.
  const std::uint64_t c = volumeData_.BytesPerCluster;
  if (c == 0) return false;
  for (std::size_t done = 0; done < dest.size();) {
    const std::uint64_t at = from + done;
    std::int64_t left = 0;
    const std::optional<std::uint64_t> lcn = LocateVcn(mftExtents_, std::int64_t(at / c), &left);
    if (!lcn) return false;
    const std::size_t take = std::size_t(std::min<std::uint64_t>(std::uint64_t(left) * c - at % c, dest.size() - done));
    if (ReadAt(*lcn * c + at % c, dest.subspan(done, take)) != take) return false;
    done += take;
  }
  return true;
}

std::optional<std::string> NtfsDeviceOfMountPoint(std::string_view mountPoint,
                                                  std::string_view mountinfoText) {
  std::optional<std::string> result;
  for (const MountEntry& mount : ParseMountInfo(mountinfoText)) {
    if (mount.mountPoint != mountPoint) continue;
    // The last mount at a path hides the earlier ones. A mount of a sub-folder of the
    // volume (a bind mount) shows only that folder, which the volume's table is not.
    if (mount.root != "/") result.reset();
    else if (mount.fsType == "ntfs3" || mount.fsType == "ntfs") result = mount.source;
    else if (mount.fsType == "fuseblk" && HasNtfsBootSector(mount.source)) result = mount.source;
    else result.reset();
  }
  return result;
}

std::optional<std::string> ResolveNtfsSource(const std::string& path, std::string_view mountinfoText) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) && HasNtfsBootSector(path))
    return path;
  std::string mountPoint = path;
  mountPoint.resize(WithoutTrailingSlashes(mountPoint).size());
  return NtfsDeviceOfMountPoint(mountPoint, mountinfoText);
}

std::optional<std::string> ResolveNtfsSource(const std::string& path) {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return ResolveNtfsSource(path, std::string_view());
  std::stringstream text;
  text << in.rdbuf();
  return ResolveNtfsSource(path, text.str());
}

std::optional<NtfsTableLength> NtfsStatedTableLength(std::span<const std::uint8_t> recordZero) {
  std::optional<NtfsTableLength> length;
  WalkAttributes(recordZero, [&](const Attribute& a) {
    if (!IsTableData(a)) return true;
    length = StatedTableLength(a, recordZero.size());
    return false;
  });
  return length;
}

std::optional<std::uint32_t> NtfsStatedClusterSize(std::span<const std::uint8_t> record) {
  constexpr std::uint64_t kSmallest = 256, kLargest = 2u << 20;
  bool listed = false;
  std::optional<std::uint32_t> size;
  WalkAttributes(record, [&](const Attribute& a) {
    listed = listed || a.Type == kAttrAttributeList;
    if (size || !IsTableData(a) || a.Bytes.size() < 0x30) return true;
    const std::int64_t lastVcn = Le<std::int64_t>(a.Bytes, 0x18);
    const std::int64_t allocated = Le<std::int64_t>(a.Bytes, 0x28);
    if (lastVcn < 0 || lastVcn == INT64_MAX || allocated <= 0 || allocated % (lastVcn + 1) != 0) return true;
    const std::uint64_t cluster = std::uint64_t(allocated / (lastVcn + 1));
    if (cluster >= kSmallest && cluster <= kLargest && std::has_single_bit(cluster)) size = std::uint32_t(cluster);
    return true;
  });
  return listed ? std::nullopt : size;
}

std::vector<NtfsExtent> NtfsTableRuns(std::span<const std::uint8_t> recordZero, std::int64_t totalClusters) {
  std::vector<NtfsExtent> runs;
  WalkAttributes(recordZero, [&](const Attribute& a) {
    if (!IsTableData(a)) return true;
    if (!DecodeRuns(a, totalClusters, runs)) runs.clear();
    return false;
  });
  return runs;
}

std::optional<std::vector<std::uint8_t>> NtfsResidentTableBitmap(std::span<const std::uint8_t> recordZero) {
  std::optional<std::vector<std::uint8_t>> bitmap;
  WalkAttributes(recordZero, [&](const Attribute& a) {
    if (!IsTableBitmap(a)) return true;
    if (!a.NonResident) {
      const std::span<const std::uint8_t> value = ResidentValue(a);
      bitmap.emplace(value.begin(), value.end());
    }
    return false;
  });
  return bitmap;
}

}  // namespace veltrum::platform
