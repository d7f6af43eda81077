// Portable-device paths over folder-backed devices: resolving a device path, the shell
// path both ways, a device's capacity and the target list's device entries.
#include <gtest/gtest.h>

#include <QFile>

#include <sstream>

#include "ScanFixture.h"
#include "mainwindow/DevicePaths.h"
#include "mainwindow/DriveSpace.h"
#include "mainwindow/ProgramEntry.h"
#include "mainwindow/ScanTargets.h"
#include "platform/FolderPortableDevices.h"
#include "scan/Portable.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::uint64_t kGB = 1'000'000'000;

class DevicePathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFileOfSize(Root() + "/phone/Internal storage/DCIM/Camera/a.jpg", 10);
    test::WriteFileOfSize(Root() + "/phone/SD card/Music/b.mp3", 20);
    test::WriteFileOfSize(Root() + "/camera/Card/DCIM/c.jpg", 30);
    platform::FolderDevice phone{u"usb:1,4", u"Phone", Root() + "/phone"};
    phone.capacity = 500 * kGB;
    phone.freeSpace = 100 * kGB;
    devices_ = std::make_shared<platform::FolderPortableDevices>(std::vector<platform::FolderDevice>{
        phone,
        {u"usb:1,7", u"Camera", Root() + "/camera"},
        {u"usb:2,2", u"Gone", Root() + "/unplugged"},
        {u"usb:2,3", u"Busy", Root() + "/camera", u"Veltrum", u"Folder device", true},
    });
  }
  const std::string& Root() const { return dir_.Path(); }
  TDevicePaths Paths() const { return TDevicePaths(devices_); }
  static std::u16string Shell(std::u16string_view rest) { return std::u16string(kThisPcFolder) + u"\\" + std::u16string(rest); }

  veltrum::testing::TempFolder dir_;
  std::shared_ptr<platform::FolderPortableDevices> devices_;
};

TEST_F(DevicePathsTest, ResolvesNamesWithoutRegardToCaseAndFailsOnAnyUnknownPart) {
  const struct {
    std::u16string path, resolved;
  } cases[] = {
      {u"Phone", u"usb:1,4"},  // the name alone: the bare identifier
      {u"phone\\internal STORAGE\\dcim", u"usb:1,4\\OInternal storage/DCIM"},
      {u"Phone\\SD card\\", u"usb:1,4\\OSD card"},
      // A part that matches nothing fails the whole path instead of searching from the
      // top again (which would name the storage "SD card" here).
      {u"Phone\\Nope\\SD card", u""},
      {u"Gone", u""},  // not attached
      {u"Tablet", u""},
      {u"/home/me", u""},
      {u"\\Internal storage", u""},  // no device name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Paths().ResolveDevicePath(c.path), c.resolved) << std::string(c.path.begin(), c.path.end());
  }
  EXPECT_EQ(devices_->OpenSessions(), 0);  // every device was closed again
  // Resolving the name alone needs no open device; a path below it opens only its device.
  const int opened = devices_->SessionsOpened();
  EXPECT_EQ(Paths().ResolveDevicePath(u"Camera"), u"usb:1,7");
  EXPECT_EQ(devices_->SessionsOpened(), opened);
  // Without a device list at start-up nothing is a device path.
  EXPECT_EQ(TDevicePaths(nullptr).ResolveDevicePath(u"Phone"), u"");
}

TEST_F(DevicePathsTest, ShellPathsConvertBothWays) {
  EXPECT_EQ(Paths().DevicePathToShellPath(u"Phone\\Internal storage\\DCIM"),
            Shell(u"usb:1,4\\Internal storage\\DCIM"));
  EXPECT_EQ(Paths().DevicePathToShellPath(u"Phone"), Shell(u"usb:1,4"));
  EXPECT_EQ(Paths().ShellOperationPath(u"Phone\\SD card"), Shell(u"usb:1,4\\SD card"));
  const std::u16string longPath = u"/" + std::u16string(299, u'x');  // no long-path prefix here
  EXPECT_EQ(Paths().ShellOperationPath(longPath), longPath);
  EXPECT_EQ(Paths().DevicePathToShellPath(u"/home/me"), u"/home/me");

  EXPECT_EQ(Paths().ShellPathToDevicePath(Shell(u"USB:1,4")), u"Phone");
  EXPECT_EQ(Paths().ShellPathToDevicePath(Shell(u"usb:1,4\\OInternal storage\\OInternal storage/DCIM")),
            u"Phone\\Internal storage\\DCIM");
  // A second key that matches no object keeps the names found before it.
  EXPECT_EQ(Paths().ShellPathToDevicePath(Shell(u"usb:1,4\\OSD card\\Onope\\OSD card/Music")), u"Phone\\SD card");
  for (const std::u16string& unchanged : {Shell(u"usb:2,2\\OCard"), std::u16string(u"/home/me"), Shell(u"")}) {
    EXPECT_EQ(Paths().ShellPathToDevicePath(unchanged), unchanged);
  }
  EXPECT_EQ(devices_->OpenSessions(), 0);
}

TEST_F(DevicePathsTest, UnattendedRunsTakeDevicePathsAndShellPaths) {
  const std::string out = Root() + "/out.csv";
  struct Case {
    std::u16string target;
    bool music;  // the SD card's file is in the export
  };
  for (const Case& c : {Case{u"phone\\internal storage", false}, Case{Shell(u"usb:1,4"), true}}) {
    SCOPED_TRACE(QString::fromStdU16String(c.target).toStdString());
    std::ostringstream errors;
    const scan::TDriveTable drives({});
    const scan::CommandLineSwitches arguments({"--export=" + out, QString::fromStdU16String(c.target).toStdString()});
    ASSERT_EQ(exports::RunUnattended(arguments, drives, UnattendedSeams(devices_), errors), exports::kExitSuccess)
        << errors.str();
    QFile file(QString::fromStdString(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rows = file.readAll();
    EXPECT_TRUE(rows.contains("a.jpg")) << rows.toStdString();
    EXPECT_EQ(rows.contains("b.mp3"), c.music) << rows.toStdString();
  }
  EXPECT_EQ(devices_->OpenSessions(), 0);
}

TEST_F(DevicePathsTest, DeviceCapacityFillsTheDriveSpacePanel) {
  const TDiskSizeInfo phone = Paths().DeviceSizeInfo(QStringLiteral("Phone"));
  EXPECT_EQ(phone.itempath, QStringLiteral("Phone"));
  EXPECT_TRUE(phone.hastotalandfreespace);
  EXPECT_EQ(phone.totalspace, 500 * kGB);
  EXPECT_EQ(phone.freespace, 100 * kGB);
  EXPECT_EQ(phone.usedspace, 400 * kGB);
  const auto bytes = [](std::uint64_t n) { return QString::number(n); };
  const TDiskSizeInfo one[] = {phone};
  const TDriveSpaceTexts texts = DriveSpaceTexts(one, QStringLiteral("n/a"), bytes, QLocale::c());
  EXPECT_EQ(texts.UsedPercent, QStringLiteral("(80.00%)"));
  EXPECT_EQ(texts.FreePercent, QStringLiteral("(20.00%)"));

  // A device that tells no capacity, a folder on a device and a failing device: no
  // sizes, so the panel shows "n/a" and only the scanned used space.
  for (const char* name : {"Camera", "Phone\\SD card", "Busy", "Gone"}) {
    const TDiskSizeInfo info = Paths().DeviceSizeInfo(QString::fromUtf8(name));
    EXPECT_FALSE(info.hastotalandfreespace) << name;
    EXPECT_EQ(info.totalspace, 0u) << name;
  }
  EXPECT_EQ(devices_->OpenSessions(), 0);
}

TEST_F(DevicePathsTest, TargetListOffersDevicesThatOpenAndSpeakMtp) {
  scan::TDeviceManager manager(devices_);
  EXPECT_EQ(PortableDeviceNames(manager), (std::vector<QString>{QStringLiteral("Phone"), QStringLiteral("Camera")}));
  EXPECT_EQ(devices_->OpenSessions(), 0);
}

}  // namespace
}  // namespace veltrum::mainwindow
