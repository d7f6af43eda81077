// Property stores and property list stores: what they keep and when they refuse.
#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "TestObjects.h"
#include "platform/DebugLog.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlPropertyListStore.h"
#include "storage/utils/BoundedLock.h"
#include "storage/utils/VcMime.h"
#include "storage/utils/VcStrings.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::storage::testing {
namespace {

class PropertyStores : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    store_.Reload();  // a store without a file: loaded once, empty
  }
  TVlAppIniFileStorage store_;
};

TEST_F(PropertyStores, StoresItsPropertiesButNotItsOwnSettings) {
  TestPropertyStore props;
  props.SetAppStorage(&store_);
  props.SetAppStoragePath(u"Window");
  props.Width = 5;
  props.Height = 6;
  props.StoreProperties();
  EXPECT_TRUE(store_.ValueStored(u"Window\\LastSaveTime"));
  EXPECT_EQ(store_.ReadInteger(u"Window\\Width", 0), 5);
  EXPECT_FALSE(store_.ValueStored(u"Window\\AutoLoad"));
  props.IgnorePropertiesAddDelete("height", false);
  TestPropertyStore read;
  read.SetAppStorage(&store_);
  read.SetAppStoragePath(u"Window");
  read.SetIgnoreProperties(props.IgnoreProperties());
  read.LoadProperties();
  EXPECT_EQ(read.Width, 5);
  EXPECT_EQ(read.Height, 0);
}

TEST_F(PropertyStores, ALaterSaveOfAnotherInstanceWins) {
  TestPropertyStore a, b;
  for (TestPropertyStore* s : {&a, &b}) {
    s->SetAppStorage(&store_);
    s->SetAppStoragePath(u"W");
  }
  a.LoadProperties();
  b.LoadProperties();
  b.Width = 2;
  b.StoreProperties();
  // A's save would overwrite B's newer values: it is skipped.
  store_.WriteDateTime(u"W\\LastSaveTime", store_.ReadDateTime(u"W\\LastSaveTime") + 1);
  a.Width = 1;
  a.StoreProperties();
  EXPECT_EQ(store_.ReadInteger(u"W\\Width", 0), 2);
  a.SetIgnoreLastLoadTime(true);
  a.StoreProperties();
  EXPECT_EQ(store_.ReadInteger(u"W\\Width", 0), 1);
  a.SetReadOnly(true);
  a.Width = 9;
  a.StoreProperties();
  EXPECT_EQ(store_.ReadInteger(u"W\\Width", 0), 1);
}

TEST_F(PropertyStores, ChildStoresLiveBelowTheirProperty) {
  TestParentStore parent;
  parent.SetIgnoreLastLoadTime(true);
  parent.WindowStore().SetIgnoreLastLoadTime(true);
  parent.SetAppStorage(&store_);
  parent.SetAppStoragePath(u"Main");
  parent.Level = 2;
  parent.WindowStore().Width = 7;
  parent.StoreProperties();
  EXPECT_EQ(store_.AsString(), u"[Main]\r\nLevel=2\r\n\r\n[Main\\Window]\r\nWidth=7\r\nHeight=0\r\n\r\n");
  EXPECT_EQ(parent.WindowStore().AppStoragePath(), u"Main\\Window");
  // A child store of plain values is itself edited as plain values.
  EXPECT_TRUE(parent.EditIntf_IsPropertySimple(u""));
  EXPECT_TRUE(parent.EditIntf_IsPropertySimple(u"Window"));
}

// Another process of the user's holds the lock of the properties and does not let go: a
// load waits a few seconds at most, then is made all the same and the debug log says so;
// the save after it only tries the lock, and is made as well.
TEST_F(PropertyStores, ALockHeldPastItsBoundIsLoggedAndLoadAndSaveGoOn) {
  const ::veltrum::testing::TempFolder folders;
  setenv("XDG_RUNTIME_DIR", folders.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", folders.Path().c_str(), 1);
  platform::InitDebugLog();
  platform::DebugLogEnabled = true;
  struct LogOff {
    ~LogOff() { platform::DebugLogEnabled = false; }
  } logOff;
  store_.WriteInteger(u"W\\Width", 4);
  TestPropertyStore props;
  props.SetAppStorage(&store_);
  props.SetAppStoragePath(u"W");
  props.SetSynchronizeLoadProperties(true);
  props.SetSynchronizeStoreProperties(true);
  // The lock's name is the one every process of the program builds for these properties.
  TVcMutex holder(false, FromAscii(Base64EncodePlain("TVlCustomPropertyStore.LoadStoreProperties:W")));
  ASSERT_EQ(holder.WaitFor(0), wrSignaled);
  auto loaded = std::async(std::launch::async, [&props] { props.LoadProperties(); });
  if (loaded.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "the load waits for the lock for ever\n");
    std::_Exit(1);
  }
  loaded.get();
  EXPECT_EQ(props.Width, 4);
  props.Width = 8;
  const auto start = std::chrono::steady_clock::now();
  props.StoreProperties();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(TBoundedLock::kBoundMs / 1000));
  EXPECT_EQ(store_.ReadInteger(u"W\\Width", 0), 8);
  const std::string log = ::veltrum::testing::ReadFile(platform::DebugLogFileName());
  EXPECT_NE(log.find("Property store: the lock of \"TVlCustomPropertyStore.LoadStoreProperties:W\" was held by "
                     "another process for 5 s"),
            std::string::npos)
      << log;
}

class TextListStore : public TVlCustomPropertyListStore {
 public:
  using TVlCustomPropertyListStore::TVlCustomPropertyListStore;

 protected:
  QObject* CreateObject() override { return nullptr; }
};

TEST_F(PropertyStores, ListStoreKeepsItsEntries) {
  TextListStore list;
  list.SetAppStorage(&store_);
  list.SetAppStoragePath(u"L");
  list.SetIgnoreLastLoadTime(true);
  for (const char* text : {"b", "A", "a", "c"}) list.AddObject(text, nullptr);
  list.StoreProperties();
  list.ListEditIntf_DeleteObject(3);
  list.ListEditIntf_DeleteObject(7);  // no such entry: nothing happens
  list.StoreProperties();
  EXPECT_EQ(store_.ReadInteger(u"L\\Count", 0), 3);
  EXPECT_FALSE(store_.ValueStored(u"L\\Item3"));

  TextListStore read;
  read.SetAppStorage(&store_);
  read.SetAppStoragePath(u"L");
  read.LoadProperties();
  ASSERT_EQ(read.Count(), 3);
  read.ListEditIntf_Sort(false);
  EXPECT_EQ(read.GetString(0), "b");
  EXPECT_EQ(read.GetString(1), "a");
  EXPECT_EQ(read.GetString(2), "A");
  EXPECT_THROW(TVlCustomPropertyListStore().CreateAddObject("x"), EVLException);
}

TEST(PropertyStoreNames, DisplayForm) {
  EXPECT_EQ(TVlCustomPropertyStore::EditIntf_TranslatePropertyName(u"IgnoreLastLoadTime"),
            u"Ignore Last Load Time");
  EXPECT_EQ(TVlCustomPropertyStore::EditIntf_TranslatePropertyName(u"my_value.x"), u"my value x");
  EXPECT_EQ(TVlCustomPropertyStore::EditIntf_TranslatePropertyName(u"Item2"), u"Item 2");
}

}  // namespace
}  // namespace veltrum::storage::testing
