// The string holder: form-data decoding in every version, round trips with keys, and
// macro scanning and expansion.
#include <gtest/gtest.h>

#include <ostream>

#include "localisation/VlStringHolder.h"
#include "storage/utils/Exceptions.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace veltrum::l10n {
namespace {

TEST(StringHolder, SortedKeepsOrderAndDuplicatesDecidesAboutRepeatedLines) {
  TVlStrHolder holder({"sv Svenska", "de Deutsch", "DE deutsch"});
  EXPECT_FALSE(holder.Sorted());
  EXPECT_EQ(holder.Duplicates(), dupIgnore);
  holder.SetSorted(true);  // sorts what is held; duplicates already held stay
  EXPECT_EQ(holder.GetHolderStrings(), QStringList({"de Deutsch", "DE deutsch", "sv Svenska"}));

  const struct {
    TDuplicates mode;
    QStringList expected;
  } cases[] = {
      {dupIgnore, {"a", "B", "c"}},
      {dupAccept, {"a", "b", "B", "c"}},  // a duplicate goes before the line it repeats
  };
  for (const auto& c : cases) {
    holder.SetDuplicates(c.mode);
    holder.SetStrings({"c", "B", "a", "b"});
    EXPECT_EQ(holder.GetHolderStrings(), c.expected) << int(c.mode);
  }
  holder.SetDuplicates(dupError);
  EXPECT_THROW(holder.SetStrings({"x", "X"}), EStringListError);
  EXPECT_EQ(holder.GetHolderStrings(), QStringList({"a", "b", "B", "c"})) << "left as it was";
  // Lines read from form data are added the same way.
  holder.SetDuplicates(dupIgnore);
  holder.ReadInternalVer(2);
  holder.ReadStrData({"", "62", "61", "62"});
  EXPECT_EQ(holder.GetHolderStrings(), QStringList({"a", "b"}));
}

TEST(StringHolder, AssignsFromAndToListsAndHoldersAndBoundsItsCapacity) {
  TVlStrHolder sorted;
  sorted.SetSorted(true);
  int changes = 0;
  sorted.OnChange = [&](TVlStrHolder&) { ++changes; };
  sorted.Assign(TVlStrHolder({"b", "a"}));
  EXPECT_EQ(sorted.GetHolderStrings(), QStringList({"a", "b"})) << "taken as the holder's own lines";
  sorted.Assign(sorted);
  EXPECT_EQ(sorted.GetHolderStrings(), QStringList({"a", "b"})) << "assigned to itself, it keeps its lines";
  sorted.Assign(QStringList({"c"}));
  EXPECT_EQ(changes, 2);
  QStringList out{"old"};
  sorted.AssignTo(out);
  EXPECT_EQ(out, QStringList({"c"}));

  sorted.SetCapacity(10);
  EXPECT_GE(sorted.Capacity(), 10);
  EXPECT_THROW(sorted.SetCapacity(0), EStringListError);
}

TEST(StringHolder, ReadsEveryFormDataVersion) {
  // Version 2, empty key: the hex digits (either case) of the line's UTF-8 bytes.
  EXPECT_EQ(TVlStrHolder::FromStrData(2, {"", "646520446575747363682c", "66722046C383C2A9"}).GetHolderStrings(),
            QStringList({"de Deutsch,", "fr FÃ©"}));
  // Version 1: each hex pair XOR the key's low byte is one character.
  EXPECT_EQ(TVlStrHolder::FromStrData(1, {"", "4142"}).GetHolderStrings(), QStringList({"AB"}));
  EXPECT_EQ(TVlStrHolder::FromStrData(1, {"\x01", "4043"}).GetHolderStrings(), QStringList({"AB"}));
  // No version: the key applied to the bytes of the 8-bit text (UTF-8 here, each byte
  // that is no UTF-8 held as one unit U+DC80..U+DCFF both ways), each cut to 255 bytes.
  const auto units = [](std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); };
  const struct {
    QString key, item, line;
  } unversioned[] = {
      {"\x01", "@C", "AB"},
      {"", "日本", "日本"},
      // "é" (C3 A9) under the key "k" (6B) is A8 C2, which is no UTF-8.
      {"k", units(u"\xDCA8\xDCC2"), "é"},
      {"k", "é", units(u"\xDCA8\xDCC2")},
      {"", QString(300, u'a'), QString(255, u'a')},
  };
  for (const auto& c : unversioned)
    EXPECT_EQ(TVlStrHolder::FromStrData(0, {c.key, c.item}).GetHolderStrings(), QStringList({c.line})) << c.line.toStdString();
  // Malformed hex never fails the read.
  EXPECT_EQ(TVlStrHolder::FromStrData(2, {"", "zz41"}).GetHolderStrings().size(), 1);

  TVlStrHolder holder;
  holder.KeyString = "kept";
  holder.ReadInternalVer(2);
  holder.ReadStrData({});
  EXPECT_EQ(holder.KeyString, "kept");
  EXPECT_TRUE(holder.GetHolderStrings().isEmpty());
}

TEST(StringHolder, WrittenDataReadsBackWithAnyKey) {
  // The last line holds a byte that is no UTF-8 (Latin-1 "é"), as an unversioned line
  // read with a key may: it is written as that byte and comes back as the same unit.
  const QStringList lines{"en English", "pt_BR Português", "ja 日本語", "", "%Macro,",
                          QString::fromStdU16String(u"caf\xDCE9")};
  for (const QString key : {"", "k", "Schlüssel-123"}) {
    TVlStrHolder holder(lines);
    holder.KeyString = key;
    const QStringList data = holder.WriteStrData();
    EXPECT_EQ(data.front(), key);
    const TVlStrHolder back = TVlStrHolder::FromStrData(TVlStrHolder::kWrittenInternalVer, data);
    EXPECT_EQ(back.GetHolderStrings(), lines);
    EXPECT_EQ(back.KeyString, key);
  }
  TVlStrHolder plain({"A", QString::fromStdU16String(u"\xDCE9")});
  EXPECT_EQ(plain.WriteStrData(), QStringList({"", "41", "e9"}));

  TVlStrHolder ancestor({"Line"});
  TVlStrHolder same({"LINE"}), changed({"Other"});
  EXPECT_FALSE(same.StrDataNeedsWriting(&ancestor));
  EXPECT_TRUE(changed.StrDataNeedsWriting(&ancestor));
  EXPECT_FALSE(TVlStrHolder().StrDataNeedsWriting(nullptr));
}

TEST(StringHolder, ScansMacroReferences) {
  TVlMacros macros;
  EXPECT_EQ(macros.ParseString("Hello %Name, you have %Count. 100%% sure '%Quoted' \"%Also\"", true, u'%'),
            "Hello ?, you have ?. 100% sure '%Quoted' \"%Also\"");
  ASSERT_EQ(macros.Count(), 2);
  EXPECT_EQ(macros.Items(0).Name(), "Name");
  EXPECT_EQ(macros.Items(1).Name(), "Count");

  EXPECT_EQ(macros.ParseString("%'Long name' and %Name", true, u'%'), "? and ?");
  EXPECT_EQ(macros.Items(0).Name(), "Long name");
}

TEST(StringHolder, ExpandsMacrosWithValues) {
  TVlStrHolder holder({"%Name, %Names and %Name", "'%Name' at the end %Name"});
  ASSERT_EQ(holder.MacroCount(), 2);
  holder.MacroByName("name").Value = "Ann";
  // The first reference that does not count (%Names) ends the search for Name.
  EXPECT_EQ(holder.ExpandMacros(), "Ann, %Names and %Name\r\n'%Name' at the end %Name\r\n");

  holder.SetStrings({"'q' %Name", "it's %Name"});  // the value survives the rebuild
  EXPECT_EQ(holder.ExpandMacros(), "'q' Ann\r\nit's %Name\r\n");  // odd quotes before: inside quotes

  // A value holding its own reference is substituted once; expansion ends.
  holder.SetStrings({"%Self and %Self"});
  holder.MacroByName("Self").Value = "x %Self y";
  EXPECT_EQ(holder.ExpandMacros(), "x %Self y and x %Self y\r\n");

  holder.SetMacroChar(u'$');
  holder.SetStrings({"$Cost %Self"});
  EXPECT_EQ(holder.MacroCount(), 1);
  EXPECT_EQ(holder.Macros().Items(0).Name(), "Cost");
}

TEST(StringHolder, MacroLookupsAndNames) {
  TVlStrHolder holder({"%A %B"});
  holder.Macros().SetMacroValue("A; B", QVariantList{1, "two"});
  EXPECT_EQ(holder.Macros().GetMacroValue("a;b"), QVariant(QVariantList{1, "two"}));
  EXPECT_THROW(holder.Macros().GetMacroValue("A;C"), storage::EVLException);
  EXPECT_THROW(holder.MacroByName("C"), storage::EVLException);
  EXPECT_THROW(holder.Macros().Items(1).SetName("a"), storage::EVLException);
  EXPECT_EQ(holder.Macros().Items(1).Name(), "B");

  int changes = 0;
  holder.OnChange = [&](TVlStrHolder&) { ++changes; };
  holder.SetCommaText("one,\"two words\",three");
  EXPECT_EQ(holder.GetHolderStrings(), QStringList({"one", "two words", "three"}));
  EXPECT_EQ(holder.CommaText(), "one,\"two words\",three");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace veltrum::l10n
