// The typed layer of the store: booleans as words, defaults, conversion errors, the
// read-only rule, update nesting and the crypt counter. The INI store without a file
// serves as the medium; a counting subclass sees every flush.
#include <gtest/gtest.h>

#include <QLocale>

#include "storage/VlAppIniStorage.h"
#include "storage/utils/VlTranslateString.h"

namespace veltrum::storage {
namespace {

class CountingStore : public TVlAppIniFileStorage {
 public:
  CountingStore() { StorageOptions().SetFloatAsString(false); }
  void Flush() override {
    ++flushes;
    TVlAppIniFileStorage::Flush();
  }
  std::u16string Raw(std::u16string_view section, std::u16string_view name) {
    return IniFile().ReadString(section, name, u"<none>");
  }
  int flushes = 0;
  std::u16string xmlProperties;

 protected:
  void PhysicalSetXMLProperty(std::u16string_view path, std::u16string_view name,
                              std::u16string_view value) override {
    xmlProperties += std::u16string(path) + u" " + std::u16string(name) + u"=" + std::u16string(value) + u";";
  }
};

class TypedStore : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  CountingStore store;
};

TEST_F(TypedStore, BooleansAsWords) {
  store.WriteBoolean(u"S\\On", true);
  store.WriteBoolean(u"S\\Off", false);
  EXPECT_EQ(store.Raw(u"S", u"On"), u"TRUE");
  EXPECT_EQ(store.Raw(u"S", u"Off"), u"FALSE");

  struct Case {
    std::u16string_view text;
    bool expected;
  };
  const Case cases[] = {{u"Y", true},  {u"yes", true}, {u"tRuE", true}, {u"2", true},
                        {u"1", true},  {u"no", false}, {u"N", false},   {u"0", false},
                        {u"", false}};
  for (const Case& c : cases) {
    store.IniFile().WriteString(u"S", u"B", c.text);
    EXPECT_EQ(store.ReadBoolean(u"S\\B", !c.expected), c.expected)
        << std::string(c.text.begin(), c.text.end());
  }
  store.IniFile().WriteString(u"S", u"B", u"maybe");
  EXPECT_THROW(store.ReadBoolean(u"S\\B", true), EConvertError);
  store.StorageOptions().SetDefaultIfReadConvertError(true);
  EXPECT_TRUE(store.ReadBoolean(u"S\\B", true));
  EXPECT_FALSE(store.ReadBoolean(u"S\\B", false));

  // Without words, booleans are the integers 1 and 0.
  store.StorageOptions().SetBooleanAsString(false);
  store.WriteBoolean(u"S\\Int", true);
  EXPECT_EQ(store.Raw(u"S", u"Int"), u"1");
}

TEST_F(TypedStore, MissingAndUnreadableValues) {
  EXPECT_EQ(store.ReadInteger(u"S\\Missing", 7), 7);
  store.StorageOptions().SetDefaultIfValueNotExists(false);
  EXPECT_EQ(store.ReadInteger(u"S\\Missing", 7), 7);
  EXPECT_EQ(store.ReadString(u"S\\Missing", u"d"), u"d");

  store.WriteInteger(u"S\\N", -5);
  EXPECT_EQ(store.Raw(u"S", u"N"), u"-5");
  store.IniFile().WriteString(u"S", u"Empty", u"");
  EXPECT_EQ(store.ReadInteger(u"S\\Empty", 9), 0);
  store.IniFile().WriteString(u"S", u"Bad", u"12x");
  EXPECT_THROW(store.ReadInteger(u"S\\Bad", 1), EConvertError);
  store.IniFile().WriteString(u"S", u"Big", u"4294967296");
  EXPECT_THROW(store.ReadInteger(u"S\\Big", 1), EConvertError);

  // A float stored as text is no hex form: the typed layer parses the text instead.
  store.IniFile().WriteString(u"S", u"F", u"1.5");
  EXPECT_EQ(store.ReadFloat(u"S\\F", 0), 1.5);
  store.WriteFloat(u"S\\F", 1.0);
  EXPECT_EQ(store.Raw(u"S", u"F"), u"0000000000000080FF3F");
  store.StorageOptions().SetFloatAsString(true);
  store.WriteFloat(u"S\\G", 0.25);
  EXPECT_EQ(store.Raw(u"S", u"G"), u"0.25");
  EXPECT_EQ(store.ReadFloat(u"S\\F", 0), 1.0);  // the text way fails, the hex way reads

  // Date-times go as text by default and come back to the second.
  const TDateTime when = 45678.5 + 61.0 / 86400;
  store.WriteDateTime(u"S\\When", when);
  EXPECT_NEAR(store.ReadDateTime(u"S\\When", 0), when, 1e-9);
}

TEST_F(TypedStore, ReadOnlyDropsWritesSilently) {
  store.WriteString(u"S\\Kept", u"old");
  store.SetReadOnly(true);
  store.WriteString(u"S\\Kept", u"new");
  store.WriteInteger(u"S\\I", 1);
  store.DeleteValue(u"S\\Kept");
  store.DeleteSubTree(u"S");
  EXPECT_EQ(store.ReadString(u"S\\Kept"), u"old");
  EXPECT_FALSE(store.ValueStored(u"S\\I"));
}

TEST_F(TypedStore, XmlPropertiesResolveLikeWritesAndStopAtReadOnly) {
  store.SetPath(u"\\Form\\");
  store.SetXMLProperty(u"Sub\\Name", u"type", u"int");
  EXPECT_EQ(store.xmlProperties, u"\\Form\\Sub\\Name type=int;");
  store.SetReadOnly(true);
  store.SetXMLProperty(u"Sub\\Name", u"type", u"text");
  EXPECT_EQ(store.xmlProperties, u"\\Form\\Sub\\Name type=int;");
}

// With the engine's formats in force, "/" and ":" are the engine's separators where it
// has them and the locale's where it has none; they replace the locale's own too.
TEST_F(TypedStore, DateTimeTextTakesTheEnginesFormatsAndSeparators) {
  constexpr char16_t unset = TVlTranslateString::UnsetSeparator;
  struct Case {
    std::u16string_view dateFormat;
    char16_t dateSeparator;
    std::u16string_view timeFormat;
    char16_t timeSeparator;
    std::u16string_view stored;
  };
  const Case cases[] = {
      {u"yyyy/mm/dd", u'-', u"hh:nn", u'.', u"2025-01-21 12.00"},
      {u"dd/mm/yyyy", unset, u"hh:nn:ss", unset, u"21/01/2025 12:00:00"},
      {u"", u'-', u"", u'.', u"21-01-25 12.00.00"},  // the locale's "dd.MM.yy"
  };
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  store.StorageOptions().SetDateTimeAsString(true);
  store.StorageOptions().SetUseTranslateStringEngineDateTimeFormats(true);
  TVlTranslateString engine;
  store.SetTranslateStringEngine(&engine);
  const TDateTime when = 45678.5;  // 2025-01-21 12:00
  for (const Case& c : cases) {
    engine.SetDateSeparator(c.dateSeparator);
    engine.SetTimeSeparator(c.timeSeparator);
    engine.SetDateFormat(c.dateFormat);
    engine.SetTimeFormat(c.timeFormat);
    store.WriteDateTime(u"S\\When", when);
    EXPECT_EQ(store.Raw(u"S", u"When"), c.stored);
    // A two-digit year reads back in another century; four digits come back whole.
    if (!c.dateFormat.empty()) {
      EXPECT_NEAR(store.ReadDateTime(u"S\\When", 0), when, 1e-9);
    }
  }
}

TEST_F(TypedStore, UpdateNestingFlushesOnceAtTheOutermostEnd) {
  store.SetAutoFlush(true);
  store.WriteInteger(u"S\\A", 1);
  EXPECT_EQ(store.flushes, 1);
  store.flushes = 0;
  store.BeginUpdate();
  store.BeginUpdate();
  store.WriteInteger(u"S\\A", 2);
  store.EndUpdate();
  EXPECT_EQ(store.flushes, 0);
  store.EndUpdate();
  EXPECT_EQ(store.flushes, 1);
  EXPECT_EQ(store.UpdateCount(), 0);
  store.SetAutoFlush(false);
  store.EndUpdate();  // one too many
  EXPECT_EQ(store.UpdateCount(), 0);
  EXPECT_EQ(store.flushes, 1);
}

TEST_F(TypedStore, PathsResolveAgainstThePathProperty) {
  store.SetPath(u"\\Form\\");
  store.WriteString(u"Sub\\Name", u"x");
  EXPECT_EQ(store.Raw(u"Form\\Sub", u"Name"), u"x");
  store.WriteString(u"\\Top\\Name", u"y");  // an absolute path ignores Path
  EXPECT_EQ(store.Raw(u"Top", u"Name"), u"y");
  EXPECT_EQ(store.ReadString(u"..\\Top\\Name"), u"y");
  EXPECT_EQ(store.ReadWideString(u"Sub\\Name"), u"x");
}

TEST_F(TypedStore, SplitKeyPathWithRootAndPath) {
  struct Case {
    std::u16string_view root, path, input, key, value;
  };
  const Case cases[] = {
      {u"", u"", u"\\Value", u"", u"Value"},
      {u"", u"", u"\\Sec\\Sub\\Value", u"Sec\\Sub", u"Value"},
      {u"", u"Form", u"Sub\\Value", u"Form\\Sub", u"Value"},
      {u"\\Root\\", u"Form", u"..\\Value", u"Root", u"Value"},
      {u"Root", u"", u"\\A\\..\\..\\V", u"Root", u"V"},
  };
  for (const Case& c : cases) {
    store.SetRoot(c.root);
    store.SetPath(c.path);
    std::u16string key, value;
    store.SplitKeyPath(c.input, key, value);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(TypedStore, CryptCounterAndEncryptedValues) {
  store.SetOnEncryptPropertyValue([](std::u16string& v) { v = u"#" + v; });
  store.SetOnDecryptPropertyValue([](std::u16string& v) { v.erase(0, 1); });
  store.WriteString(u"S\\Plain", u"open");
  EXPECT_EQ(store.Raw(u"S", u"Plain"), u"open");
  store.EnablePropertyValueCrypt();
  store.EnablePropertyValueCrypt();
  store.DisablePropertyValueCrypt();
  EXPECT_TRUE(store.IsPropertyValueCryptEnabled());
  const std::u16string secret(100, u's');  // long enough for several base64 lines
  store.WriteString(u"S\\Secret", secret);
  EXPECT_EQ(store.Raw(u"S", u"Secret").find_first_of(u"\r\ns"), std::u16string::npos);
  EXPECT_EQ(store.ReadString(u"S\\Secret"), secret);
  store.DisablePropertyValueCrypt();
  EXPECT_FALSE(store.IsPropertyValueCryptEnabled());
  EXPECT_NE(store.ReadString(u"S\\Secret"), secret);
}

TEST_F(TypedStore, VersionCheckAndStoredNames) {
  store.WriteInteger(u"Grid\\Version", 1);
  store.WriteString(u"Grid\\Columns\\Width", u"10");
  store.WriteString(u"Grid\\Name", u"g");
  store.WriteInteger(u"Grid\\List\\Count", 1);
  store.WriteString(u"Grid\\List\\Item0", u"a");
  std::vector<TVlStoredName> names;
  store.GetStoredValues(u"Grid", names, aeoFolders | aeoValues | aeoReportRelative |
                                             aeoReportListAsValue);
  std::vector<std::pair<std::u16string, unsigned>> got;
  for (const TVlStoredName& n : names) got.emplace_back(n.name, n.mask);
  EXPECT_EQ(got, (std::vector<std::pair<std::u16string, unsigned>>{
                     {u"Version", 2}, {u"Name", 2}, {u"Columns", 1}}));

  store.CheckDeletePathByVersion(u"Grid", 2, false, true);
  EXPECT_FALSE(store.ValueStored(u"Grid\\Columns\\Width"));
  EXPECT_EQ(store.ReadInteger(u"Grid\\Version"), 2);
  store.WriteString(u"Grid\\Name", u"kept");
  store.CheckDeletePathByVersion(u"Grid", 1, false, false);  // older wanted: kept
  EXPECT_EQ(store.ReadString(u"Grid\\Name"), u"kept");
}

}  // namespace
}  // namespace veltrum::storage
