// The raw NTFS volume layer against images made by mkntfs/libntfs-3g, checked with
// sleuthkit (fsstat, istat, icat) as the independent reader.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/NtfsVolume.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace veltrum::testing {
namespace {

using platform::NtfsVolume;
using platform::NtfsVolumeError;

std::string Field(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return {};
  return m[1];
}

// Clusters of the unnamed $DATA of record n as istat lists them (in VCN order).
std::vector<std::int64_t> IstatDataClusters(const std::string& image, std::uint64_t n) {
  std::istringstream lines(RunCommand("istat " + Quote(image) + " " + std::to_string(n)));
  std::vector<std::int64_t> clusters;
  bool inData = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Type: ", 0) == 0) {
      inData = line.find("$DATA (128-") != std::string::npos && line.find("Name: N/A") != std::string::npos;
      continue;
    }
    if (!inData) continue;
    std::istringstream numbers(line);
    for (std::int64_t c; numbers >> c;) clusters.push_back(c);
  }
  return clusters;
}

std::vector<std::int64_t> Flatten(std::span<const platform::NtfsExtent> extents) {
  std::vector<std::int64_t> clusters;
  for (const auto& e : extents)
    for (std::int64_t i = 0; i < e.Length; ++i) clusters.push_back(e.Lcn + i);
  return clusters;
}

// istat prints 0 for allocated clusters past the initialised size; compare the rest.
void ExpectSameClusters(const std::vector<std::int64_t>& ours, const std::vector<std::int64_t>& istat) {
  ASSERT_GE(ours.size(), istat.size());
  ASSERT_FALSE(istat.empty());
  for (std::size_t i = 0; i < istat.size(); ++i)
    if (istat[i] != 0) {
      ASSERT_EQ(ours[i], istat[i]) << "cluster " << i;
    }
}

// The table's bitmap of records in use and its stated length agree with sleuthkit's.
void ExpectTableAccountingOfSleuthkit(NtfsVolume& volume, const std::string& image) {
  const std::uint64_t records =
      std::uint64_t(volume.VolumeData().MftValidDataLength) / volume.VolumeData().BytesPerFileRecordSegment;
  const std::optional<std::vector<std::uint8_t>> bitmap = volume.ReadMftBitmap(records);
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(std::string(bitmap->begin(), bitmap->end()),
            RunCommand("icat " + Quote(image) + " 0-176").substr(0, (records + 7) / 8));
  const std::string istat = RunCommand("istat " + Quote(image) + " 0");
  EXPECT_EQ(std::to_string(volume.MftStatedLength()),
            Field(istat, "\\$DATA \\(128-\\d+\\)[^\\n]*Non-Resident\\s+size: (\\d+)"));
}

std::int64_t UsedClustersPerIcat(const std::string& image, std::int64_t totalClusters) {
  std::string bitmap = RunCommand("icat " + Quote(image) + " 6");
  std::int64_t used = 0;
  for (std::int64_t i = 0; i < totalClusters && std::size_t(i / 8) < bitmap.size(); ++i)
    used += (std::uint8_t(bitmap[std::size_t(i / 8)]) >> (i % 8)) & 1;
  return used;
}

struct FormatCase {
  const char* name;
  NtfsFormat format;
  std::uint32_t recordSize;
};

class NtfsVolumeFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NtfsVolumeFormats, VolumeDataAndRunsAgreeWithSleuthkit) {
  const FormatCase& c = GetParam();
  std::string image = SmallImage(c.name, c.format);
  NtfsVolume volume(image, NtfsVolume::IoMode::Direct);  // direct and bounce reads on a file
  volume.LoadVolumeData();
  const auto& v = volume.VolumeData();
  std::string fsstat = RunCommand("fsstat " + Quote(image));

  EXPECT_EQ(v.BytesPerCluster, c.format.ClusterSize);
  EXPECT_EQ(v.BytesPerSector, c.format.SectorSize);
  EXPECT_EQ(v.BytesPerFileRecordSegment, c.recordSize);
  EXPECT_EQ(std::to_string(v.BytesPerFileRecordSegment), Field(fsstat, "Size of MFT Entries: (\\d+)"));
  EXPECT_EQ(std::to_string(v.MftStartLcn), Field(fsstat, "First Cluster of MFT: (\\d+)"));
  EXPECT_EQ(std::to_string(v.TotalClusters - 1), Field(fsstat, "Total Cluster Range: 0 - (\\d+)"));
  char serial[17];
  std::snprintf(serial, sizeof serial, "%016llX", static_cast<unsigned long long>(v.VolumeSerialNumber));
  EXPECT_EQ(serial, Field(fsstat, "Volume Serial Number: ([0-9A-F]+)"));
  EXPECT_EQ(v.ClustersPerFileRecordSegment, c.recordSize / c.format.ClusterSize);

  std::string istat0 = RunCommand("istat " + Quote(image) + " 0");
  EXPECT_EQ(std::to_string(v.MftValidDataLength), Field(istat0, "\\$DATA \\(128-\\d+\\)[^\\n]*init_size: (\\d+)"));
  ExpectSameClusters(Flatten(volume.MftExtents()), IstatDataClusters(image, 0));
  EXPECT_EQ(v.FreeClusters, v.TotalClusters - UsedClustersPerIcat(image, v.TotalClusters));
  EXPECT_GT(v.FreeClusters, 0);
  ExpectTableAccountingOfSleuthkit(volume, image);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NtfsVolumeFormats,
    ::testing::Values(FormatCase{"c4k", {64ull << 20, 4096, 512}, 1024},
                      FormatCase{"c512", {64ull << 20, 512, 512}, 1024},
                      FormatCase{"c64k", {256ull << 20, 65536, 512}, 1024},
                      FormatCase{"records4k", {64ull << 20, 4096, 4096}, 4096}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NtfsVolume, FragmentedMftRunsAgreeWithSleuthkit) {
  NtfsVolume volume(FragmentedMftImage(), NtfsVolume::IoMode::Direct);
  volume.LoadVolumeData();
  EXPECT_GT(volume.MftExtents().size(), 20u) << "the fixture no longer fragments $MFT";
  ExpectSameClusters(Flatten(volume.MftExtents()), IstatDataClusters(FragmentedMftImage(), 0));
  ExpectTableAccountingOfSleuthkit(volume, FragmentedMftImage());
  // Every record of the table is where the runs say: the last one in use decodes.
  std::uint64_t records = std::uint64_t(volume.VolumeData().MftValidDataLength) / 1024;
  std::vector<std::uint8_t> record(1024);
  int found = 0;
  for (std::uint64_t n = records; n-- > records - 200 && found == 0;) found += volume.ReadFileRecord(n, record);
  EXPECT_EQ(found, 1);
}

// Clusters smaller than records: a record may begin in one run of the table and end in
// the next. Every record in use reads as sleuthkit reads the table, straddling ones too.
TEST(NtfsVolume, RecordsThatStraddleTwoRunsReadWhole) {
  const std::string& image = GrownTableImage();
  NtfsVolume volume(image);
  volume.LoadVolumeData();
  const std::string table = RunCommand("icat " + Quote(image) + " 0");
  const std::size_t size = volume.VolumeData().BytesPerFileRecordSegment;
  std::size_t straddling = 0, read = 0;
  std::vector<std::uint8_t> record(size);
  for (std::uint64_t n = 0; (n + 1) * size <= table.size(); ++n) {
    std::vector<std::uint8_t> expected(table.begin() + std::ptrdiff_t(n * size), table.begin() + std::ptrdiff_t((n + 1) * size));
    if (!platform::ApplyNtfsFixups(expected) || (expected[0x16] & 1) == 0) continue;
    const auto place = volume.LocateRecord(n);
    ASSERT_TRUE(place) << n;
    straddling += place->Contiguous == 0;
    ASSERT_TRUE(volume.ReadFileRecord(n, record)) << n;
    EXPECT_EQ(record, expected) << n;
    ++read;
  }
  EXPECT_GT(straddling, 10u) << "the fixture no longer grows its table across runs of odd clusters";
  EXPECT_GT(read, 2000u);
}

TEST(NtfsVolume, ReadFileRecordGivesFixedUpRecordsInUseOnly) {
  const std::string image = SmallImage("records", {});
  NtfsVolume volume(image);
  volume.LoadVolumeData();
  std::vector<std::uint8_t> record(1024, 0xEE);
  ASSERT_TRUE(volume.ReadFileRecord(5, record));
  EXPECT_EQ(std::memcmp(record.data(), "FILE", 4), 0);
  // Fixed up: the sector tails hold data again, not the update sequence number.
  std::uint16_t usaOffset, usn, tail;
  std::memcpy(&usaOffset, &record[4], 2);
  std::memcpy(&usn, &record[usaOffset], 2);
  std::memcpy(&tail, &record[510], 2);
  EXPECT_NE(tail, usn);

  std::uint64_t records = std::uint64_t(volume.VolumeData().MftValidDataLength) / 1024;
  std::uint64_t unused = records;
  // mkntfs leaves the reserved records 16 to 23 unused.
  for (std::uint64_t n = 16; n < 24 && unused == records; ++n)
    if (RunCommand("istat " + Quote(image) + " " + std::to_string(n)).find("Not Allocated") != std::string::npos)
      unused = n;
  ASSERT_LT(unused, records);
  for (std::uint64_t n : {unused, records, records + 1000, std::uint64_t(1) << 60}) {
    std::fill(record.begin(), record.end(), 0xEE);
    EXPECT_FALSE(volume.ReadFileRecord(n, record)) << n;
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](auto b) { return b == 0; })) << n;
  }
}

TEST(NtfsVolume, OpenFailuresCarryTheSystemText) {
  try {
    NtfsVolume volume(TestTempFolder() + "/missing.img");
    FAIL();
  } catch (const NtfsVolumeError& e) {
    EXPECT_EQ(e.GetKind(), NtfsVolumeError::Kind::Open);
    EXPECT_STREQ(e.what(), "No such file or directory");
  }
}

// Writes bytes into a copy of an image at an offset.
void Patch(const std::string& image, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  int fd = ::open(image.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), off_t(offset)), ssize_t(bytes.size()));
  ::close(fd);
}

std::vector<std::uint8_t> Le64(std::int64_t v) {
  std::vector<std::uint8_t> b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

TEST(NtfsVolume, ImplausibleVolumesAreRefusedWithVolumeDataErrors) {
  std::string original = SmallImage("corrupt-source", {});
  NtfsVolume good(original);
  good.LoadVolumeData();
  const std::uint64_t mft = std::uint64_t(good.VolumeData().MftStartLcn) * 4096;
  const std::int64_t sectors = good.VolumeData().NumberSectors;
  struct Case {
    const char* what;
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"OEM id", 3, {'N', 'T', 'F', 'X'}},
      {"sector size 0", 0x0B, {0, 0}},
      {"sector size 3", 0x0B, {3, 0}},
      {"sectors per cluster 0", 0x0D, {0}},
      {"clusters of 2^16 sectors", 0x0D, {0xF0}},
      {"record size 0", 0x40, {0}},
      {"record size 127 clusters", 0x40, {0x7F}},
      {"record size 128 KiB", 0x40, {std::uint8_t(-17)}},
      {"record size 128 bytes", 0x40, {std::uint8_t(-7)}},
      {"total sectors 0", 0x28, Le64(0)},
      {"$MFT beyond the volume", 0x30, Le64(sectors)},
      {"$MFT at cluster 0", 0x30, Le64(0)},
      {"$MFT in the last cluster", 0x30, Le64(sectors / 8 - 1)},
      {"record 0 signature", mft, {'B', 'A', 'A', 'D'}},
      {"record 0 torn sector", mft + 510, {0x12, 0x34}},
      {"record 0 update sequence count", mft + 6, {9, 0}},
  };
  for (const Case& c : cases) {
    std::string image = TestTempFolder() + "/corrupt.img";
    std::filesystem::copy_file(original, image, std::filesystem::copy_options::overwrite_existing);
    Patch(image, c.offset, c.bytes);
    NtfsVolume volume(image);
    try {
      volume.LoadVolumeData();
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const NtfsVolumeError& e) {
      EXPECT_EQ(e.GetKind(), NtfsVolumeError::Kind::VolumeData) << c.what;
    }
  }
  for (std::uint64_t size : {std::uint64_t(0), std::uint64_t(100), std::uint64_t(8192), mft + 512}) {
    std::string image = TestTempFolder() + "/short.img";
    std::filesystem::copy_file(original, image, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(image, size);
    NtfsVolume volume(image);
    EXPECT_THROW(volume.LoadVolumeData(), NtfsVolumeError) << size;
  }
}

// Random damage to the boot sector and record 0 must end in a clean error or in runs
// that stay inside the volume, never in a crash or a runaway allocation.
TEST(NtfsVolume, DamagedStructuresNeverEscapeTheirBounds) {
  std::string original = SmallImage("mutation-source", {});
  NtfsVolume good(original);
  good.LoadVolumeData();
  const std::uint64_t mft = std::uint64_t(good.VolumeData().MftStartLcn) * 4096;
  // A prefix holding the boot sector and the first records is enough to decode.
  std::string image = TestTempFolder() + "/mutated.img";
  std::vector<std::uint8_t> prefix(mft + 16 * 1024);
  {
    int fd = ::open(original.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, prefix.data(), prefix.size(), 0), ssize_t(prefix.size()));
    ::close(fd);
  }
  std::mt19937 random(1234);
  int accepted = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bytes = prefix;
    int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) {
      std::size_t at = round % 4 == 0 ? random() % 512 : mft + random() % 1024;
      bytes[at] = std::uint8_t(random());
    }
    {
      int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
      ::close(fd);
    }
    NtfsVolume volume(image, NtfsVolume::IoMode::Buffered);
    try {
      volume.LoadVolumeData();
    } catch (const NtfsVolumeError&) {
      continue;
    }
    ++accepted;
    const auto& v = volume.VolumeData();
    EXPECT_TRUE(std::has_single_bit(v.BytesPerFileRecordSegment));
    for (const auto& e : volume.MftExtents()) {
      EXPECT_GT(e.Length, 0);
      EXPECT_LE(e.Lcn + e.Length, v.TotalClusters);
    }
  }
  EXPECT_GT(accepted, 0);
}

TEST(NtfsVolume, MountPointsResolveToTheirNtfsDevice) {
  const std::string image = SmallImage("mounted", {});
  const std::string mountinfo =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "40 22 8:17 / /media/win rw,relatime - ntfs3 /dev/sdb1 rw\n"
      "41 22 8:18 / /media/old\\040disk rw - ntfs /dev/sdb2 rw\n"
      "42 22 0:50 / /media/fuse rw shared:1 - fuseblk " + image + " rw\n"
      "43 22 0:51 / /media/notntfs rw - fuseblk /dev/null rw\n"
      "44 22 8:19 / /media/twice rw - ntfs3 /dev/sdb3 rw\n"
      "45 22 0:52 / /media/twice rw - tmpfs tmpfs rw\n";
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/media/win", mountinfo), "/dev/sdb1");
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/media/old disk", mountinfo), "/dev/sdb2");
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/media/fuse", mountinfo), image);
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/media/notntfs", mountinfo), std::nullopt);
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/", mountinfo), std::nullopt);
  EXPECT_EQ(platform::NtfsDeviceOfMountPoint("/media/twice", mountinfo), std::nullopt);
  EXPECT_EQ(platform::ResolveNtfsSource(image), image);
  EXPECT_EQ(platform::ResolveNtfsSource(TestTempFolder()), std::nullopt);
}

// A read-only loop device over the image: direct I/O on a real block device.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image) {
    int status = 0;
    std::string out = RunCommand("losetup -r -f --show " + Quote(image) + " 2>/dev/null", &status);
    if (status == 0 && !out.empty()) path_ = out.substr(0, out.find('\n'));
  }
  ~LoopDevice() {
    if (!path_.empty()) RunCommand("losetup -d " + Quote(path_) + " 2>/dev/null");
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(NtfsVolume, LoopDeviceReadsLikeTheImage) {
  const std::string& image = FragmentedMftImage();
  LoopDevice loop(image);
  if (loop.Path().empty()) GTEST_SKIP() << "no loop device available (needs root and /dev/loop-control)";
  NtfsVolume fromImage(image, NtfsVolume::IoMode::Buffered);
  NtfsVolume fromDevice(loop.Path());
  fromImage.LoadVolumeData();
  fromDevice.LoadVolumeData();
  EXPECT_TRUE(fromDevice.DirectIo());
  EXPECT_EQ(std::memcmp(&fromImage.VolumeData(), &fromDevice.VolumeData(), sizeof(platform::NtfsVolumeData)), 0);
  EXPECT_EQ(Flatten(fromImage.MftExtents()), Flatten(fromDevice.MftExtents()));
  std::vector<std::uint8_t> a(1024), b(1024);
  for (std::uint64_t n : {0u, 5u, 100u, 2000u, 3000u}) {
    EXPECT_EQ(fromImage.ReadFileRecord(n, a), fromDevice.ReadFileRecord(n, b));
    EXPECT_EQ(a, b) << n;
  }
  // Unaligned reads go through the bounce buffer.
  std::vector<std::uint8_t> x(777), y(777);
  EXPECT_EQ(fromImage.ReadAt(12345, x), 777u);
  EXPECT_EQ(fromDevice.ReadAt(12345, y), 777u);
  EXPECT_EQ(x, y);
}

}  // namespace
}  // namespace veltrum::testing
