// UTF-16 string lists.
#include "dragdrop/DragDropError.h"
#include "dragdrop/UnicodeStrings.h"
#include "platform/pure/ShownInput.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace veltrum::dragdrop {
namespace {

std::vector<std::u16string> Items(const TUnicodeStrings& list) {
  std::vector<std::u16string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

TEST(UnicodeStringList, IndexOfFindsTheLastMatch) {
  TUnicodeStringList list;
  for (auto s : {u"a", u"b", u"a"}) list.Add(s);
  EXPECT_EQ(list.IndexOf(u"a"), 2);
  EXPECT_EQ(list.IndexOf(u"A"), -1);
}

TEST(UnicodeStringList, IndexesOutsideTheRangeRaise) {
  TUnicodeStringList list;
  list.Add(u"a");
  list.Insert(1, u"b");  // at Count: appends
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"b"}));
  try {
    list.Insert(3, u"x");
    FAIL();
  } catch (const EDragDropError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Get(-1), EDragDropError);
  EXPECT_THROW(list.Exchange(0, 2), EDragDropError);
  EXPECT_EQ(list.Count(), 2);
  list.Exchange(0, 1);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"b", u"a"}));
  list.Move(0, 1);
  EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(UnicodeStringList, TextParsing) {
  struct Case {
    std::u16string Text;
    std::vector<std::u16string> Lines;
  };
  const Case cases[] = {
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"a\rb\nc", {u"a", u"b", u"c"}},
      {std::u16string(u"a\0b", 3), {u"a"}},
      {u"", {}},
  };
  TUnicodeStringList list;
  for (const auto& c : cases) {
    list.SetText(c.Text);
    EXPECT_EQ(Items(list), c.Lines);
  }
  list.SetText(u"x\ny");
  EXPECT_EQ(list.Text(), u"x\r\ny");
}

TEST(UnicodeStringList, SaveToStreamWritesTheUnitsOnly) {
  TUnicodeStringList list;
  TMemoryStream stream;
  list.SaveToStream(stream);
  EXPECT_TRUE(stream.Bytes().empty());
  list.Add(u"ab");
  list.SaveToStream(stream);
  std::vector<std::byte> expected{std::byte{0x61}, std::byte{0}, std::byte{0x62}, std::byte{0}};
  EXPECT_EQ(stream.Bytes(), expected);
}

// The file holds what SaveToStream writes and replaces an older one whole; a save that
// fails names the file and why, and leaves the old file, a FIFO or a folder as it was.
TEST(UnicodeStringList, SaveToFileReplacesTheFileWhole) {
  testing::TempFolder folder;
  TUnicodeStringList list;
  for (auto s : {u"/home/a\u00e9.txt", u"", u"\U0001F600"}) list.Add(s);
  TMemoryStream stream;
  list.SaveToStream(stream);
  const std::string file = folder / "names \xff.txt";  // no UTF-8: written as these bytes
  testing::WriteFile(file, std::string(300, 'o'));
  list.SaveToFile(file);
  const std::string saved = testing::ReadFile(file);
  ASSERT_EQ(saved.size(), stream.Bytes().size());
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), stream.Bytes().begin(),
                         [](char a, std::byte b) { return static_cast<std::byte>(a) == b; }));
  list.Clear();
  list.SaveToFile(file);
  EXPECT_EQ(testing::ReadFile(file), "");

  for (int i = 0; i < 5000; ++i) list.Add(u"a name long enough to pass the limit");
  const auto failure = [&](const std::string& path) {
    try {
      list.SaveToFile(path);
    } catch (const EDragDropError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  {
    const testing::FileSizeLimit limit(4096);  // the write fails half-way
    ASSERT_TRUE(limit.Holds());
    // The name is shown with its byte that is no UTF-8 escaped.
    EXPECT_NE(failure(file).find(platform::ShownInput(file) + ": File too large"), std::string::npos)
        << failure(file);
  }
  EXPECT_EQ(testing::ReadFile(file), "");
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo, folder.Path(), folder / "missing/names.txt"})
    EXPECT_NE(failure(target).find(target), std::string::npos) << failure(target);
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(UnicodeStringList, GrowthAndCapacity) {
  struct Case {
    int Count, Grown;
  };
  for (auto [count, grown] : {Case{64, 80}, Case{65, 81}, Case{8, 12}, Case{9, 25}}) {
    TUnicodeStringList list;
    list.SetCapacity(count);
    for (int i = 0; i < count; ++i) list.Add(u"x");
    ASSERT_EQ(list.GetCapacity(), count);
    list.Add(u"y");
    EXPECT_EQ(list.GetCapacity(), grown) << count;
    list.Clear();
    EXPECT_EQ(list.GetCapacity(), grown);
  }
}

TEST(UnicodeStringList, NestedUpdatesNotifyOnce) {
  TUnicodeStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&] { ++changing; };
  list.OnChange = [&] { ++changed; };
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(u"a");
  list.EndUpdate();
  list.EndUpdate();
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  list.Clear();
  EXPECT_EQ(changing, 2);
}

TEST(UnicodeStringsAdapter, ForwardsToTheQtList) {
  QStringList strings{QStringLiteral("p")};
  TUnicodeStringsAdapter adapter(strings);
  adapter.Add(u"q");
  EXPECT_EQ(strings, (QStringList{QStringLiteral("p"), QStringLiteral("q")}));
  TUnicodeStringList copy;
  copy.Assign(strings);
  EXPECT_EQ(Items(copy), (std::vector<std::u16string>{u"p", u"q"}));
}

}  // namespace
}  // namespace veltrum::dragdrop
