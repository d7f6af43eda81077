// Listed properties by name: entries, component references and letter case.
#include <gtest/gtest.h>

#include "TestObjects.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlPropertyStorage.h"

namespace veltrum::storage::testing {
namespace {

TEST(PropertyStorage, EntriesParseAroundTheFirstDot) {
  std::u16string comp, prop;
  EXPECT_TRUE(SplitStoredEntry(u"  panTreemap . Height ", comp, prop));
  EXPECT_EQ(comp, u"panTreemap");
  EXPECT_EQ(prop, u"Height");
  EXPECT_TRUE(SplitStoredEntry(u"a.b.c", comp, prop));
  EXPECT_EQ(prop, u"b.c");
  for (const std::u16string_view bad : {u"nodot", u".Height", u"pan. ", u""}) {
    EXPECT_FALSE(SplitStoredEntry(bad, comp, prop));
  }
  EXPECT_EQ(RenameStoredEntry(u"old.Checked", u"new"), u"new.Checked");
  EXPECT_EQ(JoinStoredEntry(u"", u"Checked"), u"");
}

TEST(PropertyStorage, ComponentReferencesTravelByName) {
  TVlAppIniFileStorage store;
  store.Reload();
  QObject form;
  form.setObjectName("frmTest");
  auto* link = new TestLink(&form);  // owned by the form, as components are
  link->setObjectName("lnk");
  auto* target = new QObject(&form);
  target->setObjectName("pbTarget");
  link->SetLink(target);
  TVlStoredEntries entries{{u"lnk.link", nullptr}};
  BindStoredEntries(&form, entries, true);
  TVlPropertyStorage storage;
  storage.SetAppStorage(&store);
  storage.SetAppStoragePath(u"frmTest");
  storage.StoreObjectsProps(&form, entries);
  EXPECT_EQ(store.ReadString(u"frmTest\\lnk_Link"), u"pbTarget");

  auto* other = new QObject(&form);
  link->SetLink(other);
  storage.LoadObjectsProps(&form, entries);
  EXPECT_EQ(link->Link(), target);
  store.WriteString(u"frmTest\\lnk_Link", u"pbNowhere");
  storage.LoadObjectsProps(&form, entries);
  EXPECT_EQ(link->Link(), target);  // a name that matches nothing leaves the reference
}

// One value that cannot be set, whatever its setter throws, does not stop the others.
TEST(PropertyStorage, LoadingGoesOnPastAValueWhoseSetterThrows) {
  TVlAppIniFileStorage store;
  store.Reload();
  store.WriteInteger(u"frmTest\\box_Width", 5);
  store.WriteInteger(u"frmTest\\box_Height", 7);
  QObject form;
  auto* box = new TestThrowing(&form);
  box->setObjectName("box");
  TVlStoredEntries entries{{u"box.Width", nullptr}, {u"box.Height", nullptr}};
  BindStoredEntries(&form, entries, true);
  TVlPropertyStorage storage;
  storage.SetAppStorage(&store);
  storage.SetAppStoragePath(u"frmTest");
  const std::function<void()> throws[] = {
      [] { throw std::runtime_error("refused"); },
      [] { throw 42; },
      [] { throw QString("not an exception class"); },
  };
  for (const auto& thrower : throws) {
    box->Height = 0;
    box->Throw = thrower;
    EXPECT_NO_THROW(storage.LoadObjectsProps(&form, entries));
    EXPECT_EQ(box->Height, 7);
  }
}

}  // namespace
}  // namespace veltrum::storage::testing
