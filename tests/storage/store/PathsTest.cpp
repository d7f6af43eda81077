// The store's path grammar, list-item names and boolean word lists.
#include <gtest/gtest.h>

#include "storage/VlAppStorageOptions.h"
#include "storage/VlAppStoragePaths.h"

namespace veltrum::storage {
namespace {

struct NormalizeCase {
  std::vector<std::u16string_view> elements;
  std::u16string_view expected;
};

TEST(StoragePaths, NormalizeAndClimb) {
  const NormalizeCase cases[] = {
      {{}, u""},
      {{u""}, u""},
      {{u"\\\\\\"}, u""},
      {{u"."}, u""},
      {{u"A\\B", u"C"}, u"A\\B\\C"},
      {{u"A\\B", u"\\C"}, u"C"},
      {{u"\\A", u"B"}, u"A\\B"},
      {{u"\\a\\\\b\\"}, u"a\\b"},
      {{u"..\\a"}, u"a"},
      {{u"abc\\d\\..\\e"}, u"abc\\e"},
      {{u"x\\y\\z\\..."}, u"x"},
      {{u"A", u"..", u"B"}, u"B"},
      {{u".x\\a.b\\..y"}, u".x\\a.b\\..y"},
      {{u"a\\b\\.."}, u"a"},
      {{u"ab\\cd\\.."}, u"ab"},
      {{u"a\\.."}, u""},
      {{u"a\\..."}, u""},
      {{u"a\\b\\c\\...."}, u""},
      {{u"A", u"\\B\\.."}, u""},
      {{u"A", u"\\B\\..", u"C"}, u"C"},
      {{u"a\\.\\b\\.\\"}, u"a\\b"},
  };
  for (const NormalizeCase& c : cases) {
    EXPECT_EQ(NormalizePaths(std::span<const std::u16string_view>(c.elements)), c.expected)
        << c.elements.size();
  }
}

TEST(StoragePaths, SplitAtLastBackslash) {
  std::u16string key, value;
  SplitAtLastBackslash(u"Value", key, value);
  EXPECT_EQ(key, u"");
  EXPECT_EQ(value, u"Value");
  SplitAtLastBackslash(u"Sec\\Sub\\Value", key, value);
  EXPECT_EQ(key, u"Sec\\Sub");
  EXPECT_EQ(value, u"Value");
}

TEST(StoragePaths, NamesOfItemsCharactersAndIntegers) {
  EXPECT_EQ(ItemNameIndexPath(u"Item", 0, true), u"Item0");
  EXPECT_EQ(ItemNameIndexPath(u"Item", 12, false), u"Item[12]");
  EXPECT_EQ(GetCharName(u'!'), u"Char_!");
  EXPECT_EQ(GetCharName(u'z'), u"Char_z");
  EXPECT_EQ(GetCharName(u'{'), u"Char#123");
  EXPECT_EQ(GetCharName(u' '), u"Char#32");
  EXPECT_EQ(GetIntName(-1), u"Int_-1");
  for (std::u16string_view yes : {u"Item5", u"item5", u"ITEM0x", u"A\\B\\Item9"}) {
    EXPECT_TRUE(IsListItemName(yes)) << std::string(yes.begin(), yes.end());
  }
  for (std::u16string_view no : {u"Items", u"Item", u"Item5\\Count", u"Ite5", u""}) {
    EXPECT_FALSE(IsListItemName(no)) << std::string(no.begin(), no.end());
  }
}

TEST(StoragePaths, CommaText) {
  using List = std::vector<std::u16string>;
  EXPECT_EQ(SplitCommaText(u"TRUE, YES, Y"), (List{u"TRUE", u"YES", u"Y"}));
  EXPECT_EQ(SplitCommaText(u"  a b,c  "), (List{u"a", u"b", u"c"}));
  EXPECT_EQ(SplitCommaText(u"\"x y\",\"say \"\"hi\"\"\""), (List{u"x y", u"say \"hi\""}));
  EXPECT_EQ(SplitCommaText(u"a,,b,"), (List{u"a", u"", u"b", u""}));
  EXPECT_EQ(SplitCommaText(u""), List{});
}

TEST(StorageOptions, BooleanWords) {
  TVlAppStorageOptions options;
  EXPECT_TRUE(options.BooleanAsString());
  EXPECT_EQ(options.DefaultTrueString(), u"TRUE");
  EXPECT_EQ(options.DefaultFalseString(), u"FALSE");
  for (std::u16string_view yes : {u"yes", u"YeS", u"y", u"true"}) {
    EXPECT_TRUE(options.IsValueTrueString(yes));
  }
  EXPECT_FALSE(options.IsValueTrueString(u"1"));
  EXPECT_FALSE(options.IsValueTrueString(u"no"));
  EXPECT_TRUE(options.IsValueFalseString(u"n"));

  // An empty list turns the words off, and a good list does not turn them back on.
  options.SetBooleanStringTrueValues(u"");
  EXPECT_FALSE(options.BooleanAsString());
  options.SetBooleanStringTrueValues(u"TRUE, YES, Y");
  EXPECT_FALSE(options.BooleanAsString());
  options.SetBooleanAsString(true);
  EXPECT_TRUE(options.BooleanAsString());
  options.SetBooleanStringFalseValues(u" , NO");
  EXPECT_FALSE(options.BooleanAsString());
  options.SetBooleanAsString(true);
  EXPECT_FALSE(options.BooleanAsString());
}

TEST(StorageOptions, AssignCopiesDescendantFields) {
  TVlAppIniStorageOptions source;
  source.SetReplaceCRLF(true);
  source.SetBackupType(TVlAppFileStorageBackupType::afsbtRenameAfter);
  source.SetBooleanStringTrueValues(u"ON, 1");
  source.SetDefaultIfReadConvertError(true);
  TVlAppIniStorageOptions target;
  target.Assign(source);
  EXPECT_TRUE(target.ReplaceCRLF());
  EXPECT_EQ(target.BackupType(), TVlAppFileStorageBackupType::afsbtRenameAfter);
  EXPECT_EQ(target.DefaultTrueString(), u"ON");
  EXPECT_TRUE(target.BooleanAsString());
  EXPECT_TRUE(target.DefaultIfReadConvertError());
}

}  // namespace
}  // namespace veltrum::storage
