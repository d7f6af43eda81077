// The device classes over a memory device and a folder device; the libmtp manager
// over an empty bus. Real MTP devices cannot be attached here: the wrapper's logic is
// tested over the fakes, and the libmtp adapter only for an empty bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/FolderPortableDevices.h"
#include "scan/Portable.h"
#include "tests/scan/devices/MemoryDevices.h"
#include "tests/scan/dirscan/TestTree.h"
#include "tests/support/TestMount.h"

namespace veltrum::scan {
namespace {

namespace keys = platform::portable_keys;
using testing::MemoryDevices;

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const PortableError& e) {
    return e.what();
  }
  return "no PortableError";
}

// A phone with one storage, DCIM/Camera/a.jpg and Music/b.mp3.
struct Phone : ::testing::Test {
  void SetUp() override {
    testing::MemoryDevice phone;
    phone.id = u"usb:1,2";
    phone.friendlyName = u"My Phone";
    storage = phone.AddFolder(u"DEVICE", u"Internal storage", platform::PortableContent::FunctionalObject);
    dcim = phone.AddFolder(storage, u"DCIM");
    camera = phone.AddFolder(dcim, u"Camera");
    photo = phone.AddFile(camera, u"a.jpg", 1000);
    music = phone.AddFolder(storage, u"Music");
    song = phone.AddFile(music, u"b.mp3", 2000);
    backend->devices.push_back(std::move(phone));
  }
  TDeviceContent& OpenContent() {
    TDevice* device = manager.GetDevice(0);
    device->Open();
    return device->Content();
  }
  std::shared_ptr<MemoryDevices> backend = std::make_shared<MemoryDevices>();
  TDeviceManager manager{backend};
  std::u16string storage, dcim, camera, photo, music, song;
};

TEST_F(Phone, DeviceIndexOutsideTheListIsRefused) {
  EXPECT_EQ(manager.DeviceCount(), 1);
  EXPECT_EQ(MessageOf([&] { manager.GetDevice(-1); }), "Incorrect index");
  EXPECT_EQ(MessageOf([&] { manager.GetDevice(1); }), "Incorrect index");
  EXPECT_EQ(manager.GetDevice(0)->FriendlyName(), u"My Phone");
  EXPECT_EQ(manager.FindDevice(u"My Phone"), manager.GetDevice(0));
  EXPECT_EQ(manager.FindDevice(u"my phone"), nullptr);  // exact, case-sensitive
}

TEST(PortableManager, NoDeviceAttachedGivesAnEmptyList) {
  TDeviceManager manager(std::make_shared<MemoryDevices>());
  EXPECT_EQ(manager.DeviceCount(), 0);
  EXPECT_EQ(MessageOf([&] { manager.GetDevice(0); }), "Incorrect index");
}

TEST_F(Phone, OpenAndCloseAlternate) {
  TDevice& device = *manager.GetDevice(0);
  EXPECT_EQ(MessageOf([&] { device.Close(); }), "Device not opened");
  EXPECT_EQ(MessageOf([&] { device.Content(); }), "Device not opened");
  EXPECT_EQ(MessageOf([&] { device.GetSupportedFormats(); }), "Device not opened");
  device.Open();
  EXPECT_EQ(backend->openSessions, 1);
  EXPECT_EQ(MessageOf([&] { device.Open(); }), "Device is already opened");
  EXPECT_EQ(device.GetFunctionalCategories().size(), 2u);
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(backend->openSessions, 0);
}

TEST_F(Phone, RefreshReleasesOpenDevices) {
  manager.GetDevice(0)->Open();
  manager.RefreshDevices();
  EXPECT_EQ(backend->openSessions, 0);
  EXPECT_FALSE(manager.GetDevice(0)->IsOpen());
}

TEST_F(Phone, ListsEveryChildBeyondTheGrowthStep) {
  testing::MemoryDevice& phone = backend->devices[0];
  for (int i = 0; i < 300; ++i) phone.AddFile(music, u"t" + std::u16string(1, char16_t(u'a' + i % 26)), 1);
  EXPECT_EQ(OpenContent().GetObjectIDs(music).size(), 301u);
}

TEST_F(Phone, GetObjectReplacesTheCurrentObject) {
  TDeviceContent& content = OpenContent();
  TDeviceObject* first = content.GetObject(photo);
  EXPECT_EQ(first->ID(), photo);
  TDeviceObject* second = content.GetObject(song);
  EXPECT_EQ(second->ID(), song);
  // Parent replaces the object it was asked on.
  TDeviceObject* parent = second->Parent();
  EXPECT_EQ(parent->ID(), music);
}

TEST_F(Phone, FindSkipsEmptyPartsAndMissesMissingOnes) {
  TDeviceContent& content = OpenContent();
  struct Case {
    std::u16string path;
    bool caseSensitive;
    std::u16string expected;  // "" = not found
  } cases[] = {
      {u"Internal storage\\DCIM\\Camera\\a.jpg", true, photo},
      {u"\\Internal storage\\DCIM\\Camera\\a.jpg", true, photo},
      {u"Internal storage\\\\DCIM\\Camera\\a.jpg", true, photo},
      {u"internal STORAGE\\dcim\\camera\\A.JPG", false, photo},
      {u"internal STORAGE\\dcim\\camera\\A.JPG", true, u""},
      {u"Internal storage\\Pictures\\a.jpg", true, u""},
      {u"", true, u""},
      {u"\\\\", true, u""},
  };
  for (const Case& c : cases) {
    TDeviceObject* found = content.Find(c.path, c.caseSensitive);
    EXPECT_EQ(found ? found->ID() : u"", c.expected) << std::string(c.path.begin(), c.path.end());
  }
}

TEST_F(Phone, PathsRunFromBelowTheRoot) {
  TDeviceContent& content = OpenContent();
  EXPECT_EQ(content.GetPath(u"DEVICE"), u"");
  EXPECT_EQ(content.GetPath(photo), u"\\Internal storage\\DCIM\\Camera\\a.jpg");
}

TEST_F(Phone, FindAllWalksDepthFirstAndFindFirstStopsEarly) {
  testing::MemoryDevice& phone = backend->devices[0];
  const std::u16string nested = phone.AddFolder(dcim, u"a.jpg");
  const std::u16string inner = phone.AddFile(nested, u"A.JPG", 5);
  TDeviceContent& content = OpenContent();
  EXPECT_EQ(content.FindAll(u"a.jpg", storage, false, true), (TWideStringDynArray{photo, nested, inner}));
  EXPECT_EQ(content.FindAll(u"a.jpg", storage, true, true), (TWideStringDynArray{photo, nested}));
  EXPECT_TRUE(content.FindAll(u"a.jpg", storage, false, false).empty());
  EXPECT_EQ(content.FindFirst(u"a.jpg", dcim, false, true), photo);
  EXPECT_EQ(content.FindFirst(u"nothing", dcim, false, true), u"");
}

TEST_F(Phone, TypedPropertiesFollowTheirKeys) {
  testing::MemoryDevice& phone = backend->devices[0];
  platform::PortableValues values;
  values.Set(keys::ObjectName, std::u16string(u"song title"));
  values.Set(keys::ObjectOriginalFileName, std::u16string(u"track01.mp3"));
  values.Set(keys::ObjectContentType, platform::ContentTypeGuid(platform::PortableContent::Audio));
  values.Set(keys::ObjectDateModified, std::u16string(u"2024-01-01"));
  values.Set(keys::DeviceType, std::int32_t{3});
  values.Set(keys::DevicePowerSource, std::int32_t{7});
  const std::u16string track = phone.Add(music, values);
  TDeviceContent& content = OpenContent();
  TDeviceObject& object = *content.GetObject(track);
  // The content's properties and resources answer for the same object.
  EXPECT_EQ(content.Properties().SupportedProperties(track).size(), 7u);
  EXPECT_EQ(content.Resources().SupportedResources(track).size(), object.GetSupportedResources().size());
  EXPECT_EQ(object.ContentType(), ctAudio);
  EXPECT_EQ(object.FileName(), u"song title");  // audio is named by its object name
  EXPECT_EQ(object.DeviceType(), dtPhone);
  EXPECT_EQ(object.PowerSource(), psUnknown);
  EXPECT_TRUE(object.HasName());
  EXPECT_FALSE(object.HasSerialNumber());
  EXPECT_EQ(MessageOf([&] { object.GetPropertyDate(keys::ObjectDateModified); }), "Date type expected");
  EXPECT_THROW(object.GetPropertyString(keys::DeviceSerialNumber), platform::PortableDeviceError);
  const TPropertyValue guid = object.GetPropertyValue(keys::ObjectContentType);
  ASSERT_TRUE(std::holds_alternative<std::u16string>(guid));
  EXPECT_EQ(std::get<std::u16string>(guid).size(), 38u);
  EXPECT_EQ(object.PropertyCount(), 7);  // the six above and the parent
}

TEST_F(Phone, ObjectsWithoutAKnownTypeAreUnknown) {
  testing::MemoryDevice& phone = backend->devices[0];
  platform::PortableValues values;
  values.Set(keys::ObjectName, std::u16string(u"x"));
  const std::u16string untyped = phone.Add(music, values);
  values.Set(keys::ObjectContentType, platform::PortableGuid{});
  const std::u16string strange = phone.Add(music, values);
  TDeviceContent& content = OpenContent();
  EXPECT_EQ(content.GetObject(untyped)->ContentType(), ctUnknown);
  EXPECT_EQ(content.GetObject(strange)->ContentType(), ctUnknown);
}

TEST(FolderDevice, ReadsWritesAndMakesFolders) {
  testing::TempFolder root;
  testing::MakeFolder(root.Path(), "phone");
  testing::MakeFolder(root.Path(), "phone/Card");
  testing::WriteFileOfSize(root / "phone/Card/x.bin", 3000);
  auto backend = std::make_shared<platform::FolderPortableDevices>(
      std::vector<platform::FolderDevice>{{u"dev1", u"Cam", root.Path() + "/phone"}});
  TDeviceManager manager(backend);
  TDevice& device = *manager.GetDevice(0);
  device.Open();
  TDeviceContent& content = device.Content();
  TDeviceObject* card = content.Find(u"Card", true);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->ContentType(), ctFunctionalObject);
  const std::u16string cardId = card->ID();
  std::ostringstream read;
  content.Read(content.Find(u"Card\\x.bin", true)->ID(), read);
  EXPECT_EQ(read.str().size(), 3000u);

  const std::u16string folder = content.CreateFolder(cardId, u"New");
  std::istringstream data("hello");
  content.Write(folder, u"notes.txt", data);
  TDeviceObject* written = content.Find(u"Card\\New\\notes.txt", true);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->GetPropertyUInt64(keys::ObjectSize), 5u);
  EXPECT_EQ(content.GetObject(folder)->Path(), u"\\Card\\New");
  EXPECT_TRUE(content.Delete(folder, true));
  EXPECT_EQ(content.Find(u"Card\\New", true), nullptr);
  device.Close();
  EXPECT_EQ(backend->OpenSessions(), 0);
}

// The libmtp manager over an empty bus lists no device and claims nothing. The bus is
// made empty here, whatever the machine has attached: the folders USB devices are found
// through are hidden behind empty ones in the test's own mount namespace, so libmtp must
// load, list and find none; a failed listing fails the test.
TEST(MtpManager, AnEmptyBusListsNoDevice) {
  std::vector<std::unique_ptr<veltrum::testing::TestMount>> hidden;
  for (const char* folder : {"/sys/bus", "/sys/class", "/dev/bus"}) {
    if (!std::filesystem::is_directory(folder)) continue;  // a machine without it has nothing there to hide
    hidden.push_back(std::make_unique<veltrum::testing::TestMount>(folder));
    if (!hidden.back()->Error().empty()) GTEST_SKIP() << hidden.back()->Error();
  }
  TDeviceManager manager;
  EXPECT_EQ(manager.DeviceCount(), 0);
}

}  // namespace
}  // namespace veltrum::scan
