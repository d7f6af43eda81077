#include "scan/Drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "tests/support/FakeStatvfs.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::scan {
namespace {

namespace fs = std::filesystem;

using veltrum::testing::WriteFile;

// A mount table with one mount of every kind, and a fake sysfs tree (built once per
// suite) in which sda is a fixed disk, sdb a removable one with a partition and sdc a
// removable disk without partitions.
class DriveTableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<veltrum::testing::TempFolder>();
    const fs::path sys = Root() / "sys";
    const fs::path block = sys / "devices/pci0000:00/block";
    WriteFile(block / "sda/removable", "0\n");
    WriteFile(block / "sda/sda1/partition", "1\n");
    WriteFile(block / "sdb/removable", "1\n");
    WriteFile(block / "sdb/sdb1/partition", "1\n");
    WriteFile(block / "sdc/removable", "1\n");
    fs::create_directories(sys / "dev/block");
    fs::create_symlink("../../devices/pci0000:00/block/sda/sda1", sys / "dev/block/8:1");
    fs::create_symlink("../../devices/pci0000:00/block/sdb/sdb1", sys / "dev/block/8:17");
    fs::create_symlink("../../devices/pci0000:00/block/sdc", sys / "dev/block/8:32");

    std::string boot(512, '\0');
    boot.replace(3, 8, "NTFS    ");
    WriteFile(Root() / "ntfs.img", boot);
    WriteFile(Root() / "ext.img", std::string(512, '\0'));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::string MountInfo() {
    const std::string ntfsImage = (Root() / "ntfs.img").string();
    const std::string extImage = (Root() / "ext.img").string();
    return "21 1 0:20 / /proc rw,nosuid shared:12 - proc proc rw\n"
           "22 1 0:21 / /sys rw shared:7 - sysfs sysfs rw\n"
           "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
           "23 22 0:22 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
           "24 1 0:23 / /dev/shm rw shared:3 - tmpfs tmpfs rw\n"
           "25 1 0:24 / /tmp rw shared:4 - tmpfs tmpfs rw\n"
           "30 1 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
           "31 1 8:32 / /media/whole rw - exfat /dev/sdc rw\n"
           "32 1 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
           "33 1 0:50 / /mnt/nfs rw - nfs4 server:/export rw,vers=4.2\n"
           "34 1 0:51 / /mnt/smb rw - cifs //host/share rw\n"
           "35 1 0:52 / /mnt/ssh rw - fuse.sshfs user@host:/home rw\n"
           "36 1 0:53 / /mnt/9p rw - 9p tag rw\n"
           "37 1 8:1 /home/u/data /srv/data rw shared:1 - ext4 /dev/sda1 rw\n"
           "38 1 8:2 / /mnt/win rw - ntfs3 /dev/sda2 rw\n"
           "39 1 0:54 / /mnt/fuse rw - fuseblk " + ntfsImage + " rw\n"
           "40 1 0:55 / /mnt/other rw - fuseblk " + extImage + " rw\n"
           "41 1 0:56 / /run/user/1000 rw - tmpfs tmpfs rw\n"
           "42 1 8:17 / /run/media/u/STICK rw - vfat /dev/sdb1 rw\n"
           "this line is not a mount\n";
  }

  TDriveTable Table() const { return TDriveTable(platform::ParseMountInfo(MountInfo()), (Root() / "sys").string()); }

  static fs::path Root() { return folder_->Path(); }
  static std::unique_ptr<veltrum::testing::TempFolder> folder_;
};

std::unique_ptr<veltrum::testing::TempFolder> DriveTableTest::folder_;

TEST(MountInfo, ParsesFieldsAndDecodesEscapes) {
  const auto mounts = platform::ParseMountInfo(
      "36 35 98:0 /mnt1 /mnt\\0402\\011tab\\134x rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue\n"
      "37 35 98:1 / /plain rw - xfs /dev/sdz\n"
      "38 35 98:x / /bad rw - xfs /dev/sdz rw\n"
      "39 35 98:1 / /nodash rw xfs /dev/sdz rw\n"
      "40 35 98:1 / /short rw -\n"
      "41 35 7:3 /a\\05 /odd\\ rw - xfs \\999 rw");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].mountId, 36);
  EXPECT_EQ(mounts[0].parentId, 35);
  EXPECT_EQ(mounts[0].major, 98u);
  EXPECT_EQ(mounts[0].minor, 0u);
  EXPECT_EQ(mounts[0].root, "/mnt1");
  EXPECT_EQ(mounts[0].mountPoint, "/mnt 2\ttab\\x");
  EXPECT_EQ(mounts[0].options, "rw,noatime");
  EXPECT_EQ(mounts[0].fsType, "ext3");
  EXPECT_EQ(mounts[0].source, "/dev/root");
  EXPECT_EQ(mounts[0].superOptions, "rw,errors=continue");
  EXPECT_EQ(mounts[1].mountPoint, "/plain");  // no optional fields, no super options
  EXPECT_EQ(mounts[1].superOptions, "");
  // Incomplete or non-octal escapes stay as they are.
  EXPECT_EQ(mounts[2].root, "/a\\05");
  EXPECT_EQ(mounts[2].mountPoint, "/odd\\");
  EXPECT_EQ(mounts[2].source, "\\999");
}

TEST_F(DriveTableTest, KindsAndFileSystemNames) {
  const TDriveTable table = Table();
  struct Case {
    const char* mountPoint;
    TDriveKind kind;
    const char* fileSystem;
  };
  const Case cases[] = {
      {"/", dkFixed, "ext4"},
      {"/media/usb stick", dkRemovable, "vfat"},  // a partition of a removable disk
      {"/media/usb stick/", dkRemovable, "vfat"},  // a trailing separator names the same drive
      {"/media/whole", dkRemovable, "exfat"},
      {"/media/cdrom", dkOptical, "iso9660"},
      {"/mnt/nfs", dkRemote, "nfs4"},
      {"/mnt/smb", dkRemote, "cifs"},
      {"/mnt/ssh", dkRemote, "fuse.sshfs"},
      {"/mnt/9p", dkRemote, "9p"},
      {"/tmp", dkRamDisk, "tmpfs"},
      {"/srv/data", dkFixed, "ext4"},
      {"/mnt/win", dkFixed, "NTFS"},
      {"/mnt/fuse", dkFixed, "NTFS"},  // fuseblk over a volume with an NTFS boot sector
      {"/mnt/other", dkFixed, "fuseblk"},
      {"/proc", dkUnknown, "proc"},
      {"/nowhere", dkNoRootDir, ""},
      {"/media", dkNoRootDir, ""},  // a folder, not a mount point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.GetDriveKind(c.mountPoint), c.kind) << c.mountPoint;
    EXPECT_EQ(table.GetDriveFileSystemName(c.mountPoint), c.fileSystem) << c.mountPoint;
  }
}

TEST_F(DriveTableTest, DriveListLeavesOutPseudoAndSessionMountsAndMergesHandedOverDrives) {
  TDriveSwitchLists handedOver;
  handedOver.SubstDriveRoots = {"/srv/data", "/mnt/elsewhere"};
  handedOver.NetworkDriveRoots = {"/mnt/nfs", "/mnt/gone"};
  const std::vector<std::string> expected = {
      "/",         "/media/cdrom", "/media/usb stick", "/media/whole",   "/mnt/9p",
      "/mnt/elsewhere", "/mnt/fuse", "/mnt/gone",   "/mnt/nfs",     "/mnt/other",
      "/mnt/smb",  "/mnt/ssh",     "/mnt/win",         "/run/media/u/STICK", "/srv/data",
      "/tmp"};
  EXPECT_EQ(Table().GetDriveList(handedOver), expected);
  // A scan stops at every mount point, also at those the list leaves out.
  const std::vector<std::string> mountPoints = Table().MountPoints();
  for (const char* unlisted : {"/proc", "/dev/shm", "/run/user/1000"})
    EXPECT_NE(std::find(mountPoints.begin(), mountPoints.end(), unlisted), mountPoints.end()) << unlisted;
}

TEST_F(DriveTableTest, BindMountsAreSubstDrivesAndNetworkMountsNetworkDrives) {
  const TDriveTable table = Table();
  EXPECT_EQ(table.GetSubstTarget("/srv/data"), "/home/u/data");
  EXPECT_FALSE(table.IsNotSubstDrive("/srv/data"));
  EXPECT_EQ(table.GetSubstTarget("/"), "");
  EXPECT_TRUE(table.IsNotSubstDrive("/"));
  EXPECT_TRUE(table.IsNotSubstDrive("/nowhere"));
  EXPECT_EQ(table.GetSubstDriveList(), std::vector<std::string>{"/srv/data=/home/u/data"});
  EXPECT_EQ(table.GetNetworkDriveList(),
            (std::vector<std::string>{"/mnt/9p=tag", "/mnt/nfs=server:/export", "/mnt/smb=//host/share",
                                      "/mnt/ssh=user@host:/home"}));
}

TEST(DriveTable, SubvolumesAreDrivesAndBindsOfThemResolveThroughTheirMount) {
  const TDriveTable table(platform::ParseMountInfo(
      "1 0 0:30 /@ / rw - btrfs /dev/nvme0n1p2 rw,subvol=/@\n"
      "2 1 0:30 /@home /home rw - btrfs /dev/nvme0n1p2 rw,subvol=/@home\n"
      "3 1 0:30 /@home/u/x /mnt/x rw - btrfs /dev/nvme0n1p2 rw\n"
      "4 1 0:30 /@home /mnt/h rw - btrfs /dev/nvme0n1p2 rw\n"
      "5 1 0:31 /volumes/v1 /data rw - ext4 /dev/vdb rw\n"));
  EXPECT_TRUE(table.IsNotSubstDrive("/"));
  EXPECT_TRUE(table.IsNotSubstDrive("/home"));
  EXPECT_TRUE(table.IsNotSubstDrive("/data"));  // all this system sees of /dev/vdb
  EXPECT_EQ(table.GetSubstTarget("/mnt/x"), "/home/u/x");
  EXPECT_EQ(table.GetSubstTarget("/mnt/h"), "/home");  // same folder, mounted later
}

TEST(DriveTable, LaterMountOnTheSamePointHidesTheEarlierOne) {
  const TDriveTable table(platform::ParseMountInfo(
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 0:50 / /mnt rw - nfs server:/a rw\n"
      "3 2 0:51 / /mnt rw - ext4 /dev/loop0 rw\n"));
  EXPECT_EQ(table.GetDriveKind("/mnt"), dkFixed);
  EXPECT_EQ(table.GetDriveList({}), (std::vector<std::string>{"/", "/mnt"}));
  EXPECT_TRUE(table.GetNetworkDriveList().empty());
}

TEST(DriveSwitches, CutToken) {
  struct Case {
    const char* source;
    char separator;
    const char* token;
    const char* rest;
  };
  const Case cases[] = {
      {"C:=X", '=', "C:", "X"}, {"ABC", '=', "ABC", ""}, {"", '=', "", ""},
      {"=X", '=', "", "X"},     {"a*b*", '*', "a", "b*"},
  };
  for (const Case& c : cases) {
    std::string source = c.source;
    EXPECT_EQ(CutToken(source, c.separator), c.token) << c.source;
    EXPECT_EQ(source, c.rest) << c.source;
  }
}

TEST(DriveSwitches, ParseDriveSwitches) {
  struct Case {
    const char* value;
    std::vector<std::string> roots;
    std::vector<std::string> targets;
  };
  const Case cases[] = {
      {"/s=/data*/t/=/other*", {"/s", "/t"}, {"/data", "/other"}},
      {"/s=/data*/t=/other", {"/s", "/t"}, {"/data", "/other"}},  // the last "*" may be missing
      {"*/s=/data*", {}, {}},                                     // an empty first entry stops
      {"/s=/data*/t", {"/s"}, {"/data"}},                         // an entry without "=" stops
      {"/s=/data*/t*/u=/x", {"/s"}, {"/data"}},                   // also when more follow
      {"/s=*/t=/x", {}, {}},                                      // an empty target stops
      {"/=/", {"/"}, {"/"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const std::string value = c.value;
    const TDriveSwitchLists lists = ParseDriveSwitches(value, value);
    EXPECT_EQ(lists.SubstDriveRoots, c.roots) << c.value;
    EXPECT_EQ(lists.SubstTargets, c.targets) << c.value;
    EXPECT_EQ(lists.NetworkDriveRoots, c.roots) << c.value;
    EXPECT_EQ(lists.NetworkTargets, c.targets) << c.value;
  }
}

TEST_F(DriveTableTest, DriveListsTravelToARestartedInstance) {
  const TDriveTable table = Table();
  const std::string subst = TDriveTable::JoinDriveSwitchValue(table.GetSubstDriveList());
  const std::string network = TDriveTable::JoinDriveSwitchValue(table.GetNetworkDriveList());
  const TDriveSwitchLists lists = ParseDriveSwitches(subst, network);
  EXPECT_EQ(lists.SubstDriveRoots, std::vector<std::string>{"/srv/data"});
  EXPECT_EQ(lists.SubstTargets, std::vector<std::string>{"/home/u/data"});
  EXPECT_EQ(lists.NetworkDriveRoots, (std::vector<std::string>{"/mnt/9p", "/mnt/nfs", "/mnt/smb", "/mnt/ssh"}));
  EXPECT_EQ(lists.NetworkTargets[1], "server:/export");
}

TEST(DiskSpace, StatvfsOfATemporaryFolder) {
  const platform::DiskSpace space = platform::QueryDiskSpace(fs::temp_directory_path().string());
  ASSERT_TRUE(space.known);
  EXPECT_GT(space.total, 0u);
  EXPECT_LE(space.used + space.available, space.total);
  EXPECT_FALSE(platform::QueryDiskSpace("/no/such/folder/at/all").known);
}

// Odd answers never make a count wrap: more free than there is counts as all free,
// more available than free as all free available; no fragment size takes the block size.
TEST(DiskSpace, OddStatvfsAnswersStayWithinTheTotal) {
  struct Row {
    fsblkcnt_t blocks, free, available;
    unsigned long fragment, block;
    std::uint64_t total, used, available_, reserved;
  };
  const Row rows[] = {
      {100, 150, 150, 512, 4096, 51200, 0, 51200, 0},
      {100, 40, 90, 512, 4096, 51200, 30720, 20480, 0},
      {100, 40, 10, 0, 4096, 409600, 245760, 40960, 122880},
  };
  for (const Row& row : rows) {
    const platform::DiskSpace space =
        platform::DiskSpaceOf(testing::FakeStatvfs(row.blocks, row.free, row.available, row.fragment, row.block));
    EXPECT_EQ(space.total, row.total) << row.blocks << ' ' << row.free << ' ' << row.available;
    EXPECT_EQ(space.used, row.used) << row.blocks << ' ' << row.free << ' ' << row.available;
    EXPECT_EQ(space.available, row.available_) << row.blocks << ' ' << row.free << ' ' << row.available;
    EXPECT_EQ(space.reserved(), row.reserved) << row.blocks << ' ' << row.free << ' ' << row.available;
  }
}

TEST(DriveTable, TheRunningSystemListsItsRootAndNoPseudoFileSystem) {
  std::vector<std::string> list{"stale"};
  GetDriveList(list);
  EXPECT_NE(std::find(list.begin(), list.end(), "/"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "/proc"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "stale"), list.end());
  EXPECT_NE(GetDriveKind("/"), dkNoRootDir);
}

}  // namespace
}  // namespace veltrum::scan
