// Properties, sets, lists, collections and sub-storages in the INI store (in memory).
#include <gtest/gtest.h>

#include <QLocale>

#include "TestObjects.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlAppSubStorages.h"
#include "storage/VlTypeInfo.h"

namespace veltrum::storage::testing {
namespace {

class StoreProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    store_.Reload();  // a store without a file: loaded once, empty
  }
  std::u16string Content() const { return store_.AsString(); }
  void Load(std::u16string_view content) { store_.SetAsString(content); }

  TVlAppIniFileStorage store_;
  TestSettings object_;
};

TEST_F(StoreProperties, OrdinalsAndTextsRoundTrip) {
  object_.Visible = true;
  object_.Width = 640;
  object_.Caption = "Veltrum";
  object_.Align = TestSettings::alClient;
  object_.Ratio = 0.5;
  store_.WritePersistent(u"S", &object_, false);
  const std::u16string content = Content();
  EXPECT_NE(content.find(u"Visible=TRUE\r\n"), std::u16string::npos);
  EXPECT_NE(content.find(u"Width=640\r\n"), std::u16string::npos);
  EXPECT_NE(content.find(u"Align=alClient\r\n"), std::u16string::npos);
  EXPECT_NE(content.find(u"Computed=42\r\n"), std::u16string::npos);  // written, never read

  TestSettings read;
  store_.ReadPersistent(u"S", &read, false, true);
  EXPECT_TRUE(read.Visible);
  EXPECT_EQ(read.Width, 640);
  EXPECT_EQ(read.Caption, "Veltrum");
  EXPECT_EQ(read.Align, TestSettings::alClient);
  EXPECT_EQ(read.Ratio, 0.5);
}

TEST_F(StoreProperties, ReadingFollowsTheStoredForm) {
  struct Case {
    const char* name;
    std::u16string stored;
    bool visible;
    TestSettings::TAlign align;
  };
  const Case cases[] = {
      {"words", u"[S]\nVisible=no\nAlign=alTop\n", false, TestSettings::alTop},
      {"ordinal and other case", u"[S]\nVisible=Y\nAlign=2\n", true, TestSettings::alBottom},
      {"name in other case", u"[S]\nAlign=ALCLIENT\n", true, TestSettings::alClient},
      {"missing keeps the value", u"[S]\n", true, TestSettings::alNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.stored);
    TestSettings read;
    store_.ReadProperty(u"S\\Visible", &read, u"Visible", false, true);
    store_.ReadProperty(u"S\\Align", &read, u"align", false, true);
    EXPECT_EQ(read.Visible, c.visible);
    EXPECT_EQ(read.Align, c.align);
  }
}

TEST_F(StoreProperties, BadWordsRaiseUnlessDefaultsAreWanted) {
  Load(u"[S]\nAlign=sideways\n");
  TestSettings read;
  read.Align = TestSettings::alTop;
  EXPECT_THROW(store_.ReadProperty(u"S\\Align", &read, u"Align", false, true), EConvertError);
  store_.StorageOptions().SetDefaultIfReadConvertError(true);
  store_.ReadProperty(u"S\\Align", &read, u"Align", false, true);
  EXPECT_EQ(read.Align, TestSettings::alTop);
  EXPECT_THROW(store_.ReadProperty(u"S\\X", &read, u"NoSuchProperty", false, true), EVcRTTIError);
}

TEST_F(StoreProperties, DefaultsAreSkippedOnlyWhenAsked) {
  store_.StorageOptions().SetStoreDefaultValues(false);
  store_.WritePersistent(u"S", &object_, false);
  // Ordinals and sets have no declared default and are always written; a zero float, an
  // empty text, an empty list and a read-only property are not.
  EXPECT_EQ(Content(), u"[S]\r\nVisible=TRUE\r\nWidth=0\r\nAlign=alNone\r\nColor=0\r\n\r\n[S\\Anchors]\r\n"
                       u"akLeft=FALSE\r\nakTop=FALSE\r\nakRight=FALSE\r\nakBottom=FALSE\r\n\r\n");
}

TEST_F(StoreProperties, SetsAsTextOrAsElementFolder) {
  object_.Anchors = TestSettings::TAnchors(TestSettings::akLeft) | TestSettings::akRight;
  store_.WriteProperty(u"S\\Anchors", &object_, u"Anchors", false);
  EXPECT_EQ(Content(), u"[S\\Anchors]\r\nakLeft=TRUE\r\nakTop=FALSE\r\nakRight=TRUE\r\nakBottom=FALSE\r\n\r\n");
  store_.StorageOptions().SetSetAsString(true);  // the folder is still read back
  TestSettings read;
  store_.ReadProperty(u"S\\Anchors", &read, u"Anchors", false, true);
  EXPECT_EQ(read.Anchors, object_.Anchors);
  store_.DeleteSubTree(u"S");
  store_.WriteProperty(u"S\\Anchors", &object_, u"Anchors", false);
  EXPECT_EQ(Content(), u"[S]\r\nAnchors=[akLeft, akRight]\r\n\r\n");
}

TEST_F(StoreProperties, MappedIntegersUseTheirIdentifiers) {
  RegisterIntegerIdentMapping("TestColor", {[](int32_t value, std::u16string& ident) {
                                              if (value != 0xFF) return false;
                                              ident = u"clRed";
                                              return true;
                                            },
                                            [](std::u16string_view ident, int32_t& value) {
                                              if (!SameText(ident, u"clRed")) return false;
                                              value = 0xFF;
                                              return true;
                                            }});
  object_.Color = 0xFF;
  store_.WriteProperty(u"S\\Color", &object_, u"Color", false);
  object_.Color = 0x10;
  store_.WriteProperty(u"S\\Other", &object_, u"Color", false);
  EXPECT_EQ(Content(), u"[S]\r\nColor=clRed\r\nOther=16\r\n\r\n");
  TestSettings read;
  store_.ReadProperty(u"S\\Color", &read, u"Color", false, true);
  EXPECT_EQ(read.Color, 0xFF);
  store_.ReadProperty(u"S\\Other", &read, u"Color", false, true);
  EXPECT_EQ(read.Color, 0x10);
  store_.StorageOptions().SetTypedIntegerAsString(false);
  object_.Color = 0xFF;
  store_.WriteProperty(u"S\\Color", &object_, u"Color", false);
  EXPECT_EQ(store_.ReadString(u"S\\Color"), u"255");
  UnregisterIntegerIdentMapping("TestColor");
}

TEST_F(StoreProperties, TheIniDocumentServesIntegersDirectly) {
  store_.IniFile().WriteInteger(u"CustomFolders", u"NumCustomFolders", -3);
  store_.IniFile().WriteString(u"CustomFolders", u"Bad", u"x1");
  EXPECT_EQ(store_.IniFile().ReadInteger(u"CustomFolders", u"NumCustomFolders", 0), -3);
  EXPECT_EQ(store_.IniFile().ReadInteger(u"CustomFolders", u"Bad", 7), 7);
  EXPECT_EQ(store_.IniFile().ReadInteger(u"CustomFolders", u"Missing", 8), 8);
}

TEST(SetText, FormsOfTheText) {
  const QMetaEnum anchors = QMetaEnum::fromType<TestSettings::TAnchors>();
  EXPECT_EQ(SetValueToString(anchors, 1 | 2 | 4, true, true), u"[akLeft .. akRight]");
  EXPECT_EQ(SetValueToString(anchors, 1 | 2 | 4, true, false), u"[akLeft, akTop, akRight]");
  EXPECT_EQ(SetValueToString(anchors, 0, true, false), u"[]");
  EXPECT_EQ(SetValueToString(anchors, 0, false, false), u"");
  struct Case {
    std::u16string text;
    uint32_t value;
  };
  for (const Case& c : {Case{u"[]", 0}, Case{u"", 0}, Case{u"[akTop]", 2}, Case{u"[akLeft,,akBottom]", 9},
                        Case{u"[ akTop .. akBottom ]", 14}, Case{u"[akRight..akLeft]", 0}, Case{u"AKLEFT", 1}}) {
    SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
    EXPECT_EQ(StringToSetValue(anchors, c.text), c.value);
  }
  EXPECT_THROW(StringToSetValue(anchors, u"[akLeft, akMiddle]"), EVcRTTIError);
  const QMetaEnum align = QMetaEnum::fromType<TestSettings::TAlign>();
  EXPECT_EQ(TypedOrdinalToName(align, 2), u"alBottom");
  EXPECT_EQ(TypedOrdinalToName(align, 9), u"Value ordinal=9 out of range alNone..alClient.");
}

// Lists and collections --------------------------------------------------------------------

TEST_F(StoreProperties, ShorterListsRemoveTheSurplusItems) {
  for (const bool oldNames : {true, false}) {
    SCOPED_TRACE(oldNames);
    Load(u"");
    store_.StorageOptions().SetUseOldItemNameFormat(oldNames);
    store_.WriteStringList(u"L", {"a", "b", "c", "d", "e"});
    store_.WriteStringList(u"L", {"x", "y", "z"});
    const std::u16string item = oldNames ? u"Item" : u"Item[";
    const std::u16string end = oldNames ? u"" : u"]";
    EXPECT_EQ(Content(), u"[L]\r\n" + item + u"0" + end + u"=x\r\n" + item + u"1" + end + u"=y\r\n" + item +
                             u"2" + end + u"=z\r\nCount=3\r\n\r\n");
    store_.WriteStringList(u"L", {});
    EXPECT_EQ(Content(), u"[L]\r\nCount=0\r\n\r\n");
  }
}

TEST_F(StoreProperties, StringListFallsBackToASingleText) {
  Load(u"[S]\nLines=one\n");
  QStringList lines{"old"};
  EXPECT_EQ(store_.ReadStringList(u"S\\Lines", lines), 1);
  EXPECT_EQ(lines, QStringList{"one"});
  store_.WriteStringList(u"S\\Lines", {"p", "q"});
  store_.ReadProperty(u"S\\Lines", &object_, u"Lines", false, true);
  EXPECT_EQ(object_.Lines, (QStringList{"p", "q"}));
}

TEST_F(StoreProperties, CollectionsAndChildObjectsRecurse) {
  static_cast<TestItem*>(object_.ItemCollection().Add())->Caption = "first";
  static_cast<TestItem*>(object_.ItemCollection().Add())->Size = 7;
  object_.ChildItem().Caption = "child";
  store_.WritePersistent(u"S", &object_, true);
  EXPECT_NE(Content().find(u"[S\\Items\\Item1]\r\nCaption=\r\nSize=7\r\n"), std::u16string::npos);
  EXPECT_NE(Content().find(u"[S\\Child]\r\nCaption=child\r\n"), std::u16string::npos);

  TestSettings read;
  read.ItemCollection().Add();
  EXPECT_EQ(store_.ReadCollection(u"S\\Items", read.ItemCollection(), false), 2);
  EXPECT_EQ(read.ItemCollection().Count(), 3);  // appended without ClearFirst
  store_.ReadPersistent(u"S", &read, true, true);
  EXPECT_EQ(read.ItemCollection().Count(), 2);
  EXPECT_EQ(static_cast<TestItem*>(read.ItemCollection().Item(0))->Caption, "first");
  EXPECT_EQ(read.ChildItem().Caption, "child");
}

TEST_F(StoreProperties, UnregisteredClassesAreSkippedAndReported) {
  RegisterPersistentClass("TestItem", [](QObject* parent) { return new TestItem(parent); });
  Load(u"[L]\nCount=3\n[L\\Item0]\nClassname=TestItem\nSize=1\n[L\\Item1]\nClassname=TMissing\n"
       u"[L\\Item2]\nClassname=TestItem\nSize=3\n");
  std::vector<std::u16string> errors;
  store_.SetOnError([&](TVlCustomAppStorage&, const std::u16string& message) { errors.push_back(message); });
  std::vector<QObject*> list;
  EXPECT_EQ(store_.ReadObjectList(u"L", list), 3);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(static_cast<TestItem*>(list[1])->Size, 3);
  EXPECT_EQ(errors.size(), 1u);
  UnregisterPersistentClass("TestItem");
}

// Sub-storages ------------------------------------------------------------------------------

TEST(SubStorages, RedirectBelowTheirRoots) {
  TVlAppIniFileStorage main, plugin;
  main.Reload();
  plugin.Reload();
  plugin.SetDefaultSection(u"Main");  // where an INI store keeps values without a folder
  main.SubStorages().Add(u"Plugins\\A", &plugin);
  main.WriteInteger(u"plugins\\a\\Size", 5);
  main.WriteInteger(u"Plugins\\AB\\Size", 6);
  EXPECT_EQ(plugin.AsString(), u"[Main]\r\nSize=5\r\n\r\n");
  EXPECT_EQ(main.ReadInteger(u"Plugins\\A\\Size", 0), 5);
  EXPECT_FALSE(main.ValueStored(u"Plugins\\A\\Size") && !plugin.ValueStored(u"Size"));
  EXPECT_EQ(main.AsString(), u"[Plugins\\AB]\r\nSize=6\r\n\r\n");
  EXPECT_THROW(main.SubStorages().Add(u"Plugins\\A\\B", &plugin), EVLAppStorageError);
  EXPECT_NO_THROW(main.SubStorages().Add(u"Plugins", &plugin));
  EXPECT_THROW(plugin.SubStorages().Add(u"Up", &main), EVLAppStorageError);
  EXPECT_EQ(main.SubStorages().Count(), 2);
  {
    TVlAppIniFileStorage temporary;
    temporary.Reload();
    main.SubStorages().Add(u"Temp", &temporary);
    EXPECT_EQ(main.SubStorages().Count(), 3);
  }
  EXPECT_EQ(main.SubStorages().Count(), 2);  // a destroyed target leaves the collection

  // An item set from another takes its root and store, under the same rules.
  TVlAppIniFileStorage other;
  TVlAppSubStorages elsewhere(other);
  elsewhere.Add(u"Extra", &plugin);
  main.SubStorages().SetItem(0, elsewhere.Item(0));
  EXPECT_EQ(main.SubStorages().Item(0).RootPath(), u"Extra");
  EXPECT_EQ(main.SubStorages().Item(0).AppStorage(), &plugin);
  elsewhere.Item(0).SetRootPath(u"Plugins");
  EXPECT_THROW(main.SubStorages().SetItem(0, elsewhere.Item(0)), EVLAppStorageError) << "not unique there";
}

}  // namespace
}  // namespace veltrum::storage::testing
