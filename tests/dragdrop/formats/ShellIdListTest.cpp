// Shell ID lists: the array block's size rule, bounds and the path view.
#include "dragdrop/DragDropError.h"
#include "dragdrop/ShellIdList.h"

#include "Blocks.h"

#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::Append;
using test::Block;

// An array block: parent list then item lists, offsets computed.
std::vector<std::byte> ArrayBlock(const std::vector<TPIDL>& lists) {
  TPIDLList list;
  for (const auto& pidl : lists) list.Add(pidl);
  std::vector<std::byte> block(ShellIDListArraySize(list));
  EXPECT_TRUE(WriteShellIDListArray(list, block));
  return block;
}

TEST(ShellIdList, PathsRoundTripThroughItems) {
  TPIDL pidl = PathToPIDL(u"/home/\u00e9/x");
  EXPECT_EQ(PIDLSize(pidl), pidl.size());
  EXPECT_EQ(PIDLToPath(pidl), u"/home/\u00e9/x");
  EXPECT_EQ(PIDLToPath(PathToPIDL(u"/")), u"/");
  EXPECT_TRUE(PathToPIDL(u"relative").empty());
}

// A list kept, and its byte string, hold the list's own bytes: what follows the list is
// not kept, and bytes that hold no whole list give none.
TEST(ShellIdList, ByteStringsHoldTheListAlone) {
  const TPIDL list = PathToPIDL(u"/a/b");
  const std::string bytes = PIDLToString(list) + "junk";
  EXPECT_EQ(bytes.size(), list.size() + 4);
  EXPECT_EQ(StringToPIDL(bytes), list);
  EXPECT_TRUE(StringToPIDL(std::string_view("\x05\x00\x01", 3)).empty());  // an item running past the bytes
  TPIDLList pidls;
  pidls.Add(bytes);
  pidls.Add(std::string_view("\x05\x00\x01", 3));
  ASSERT_EQ(pidls.Count(), 1u);
  EXPECT_EQ(pidls.Items(0), list);
  EXPECT_EQ(pidls.Strings(0), PIDLToString(list));
  pidls.SetItem(0, StringToPIDL(bytes));
  EXPECT_EQ(pidls.Items(0), list);
}

TEST(ShellIdList, TwoFilesOfOneFolderGiveTheirPathsInBlockOrder) {
  TUnicodeStringList names;
  names.Add(u"/data/b.csv");
  names.Add(u"/data/a.mft");
  TPIDLList pidls;
  ASSERT_TRUE(FilenamesToPIDLs(names, pidls));
  std::vector<std::byte> block(ShellIDListArraySize(pidls));
  ASSERT_TRUE(WriteShellIDListArray(pidls, block));
  TPIDLList decoded;
  ASSERT_TRUE(ReadShellIDListArray(block, decoded));
  TPIDLsToFilenamesStrings files(decoded);
  ASSERT_EQ(files.Count(), 2);
  EXPECT_EQ(files[0], u"/data/b.csv");
  EXPECT_EQ(files[1], u"/data/a.mft");
  EXPECT_EQ(decoded.Items(0), PathToPIDL(u"/data"));  // the common parent
}

// Names assigned to the path view, from either kind of string list, become the ID lists
// it shows; a name that is no absolute path fails the assignment and leaves no batch open.
TEST(ShellIdList, NamesAssignedToThePathViewBecomeItsIDLists) {
  const QStringList names{QStringLiteral("/data/a.csv"), QStringLiteral("/data/sub/b.mft"), QStringLiteral("/c")};
  TUnicodeStringList unicodeNames;
  unicodeNames.Assign(names);
  const std::function<void(TUnicodeStrings&)> assignments[] = {
      [&](TUnicodeStrings& view) { view.Assign(unicodeNames); },
      [&](TUnicodeStrings& view) { view.Assign(names); },
  };
  for (const auto& assign : assignments) {
    TPIDLList pidls;
    TPIDLsToFilenamesStrings files(pidls);
    int changes = 0;
    files.OnChange = [&] { ++changes; };
    assign(files);
    ASSERT_EQ(files.Count(), 3);
    for (std::int32_t i = 0; i < files.Count(); ++i) EXPECT_EQ(files[i], names[i].toStdU16String());
    EXPECT_EQ(pidls.Items(0), PathToPIDL(u"/"));
    EXPECT_EQ(changes, 1);
    TUnicodeStringList relative;
    relative.Add(u"relative");
    EXPECT_THROW(files.Assign(relative), EDragDropError);
    EXPECT_EQ(files.Count(), 0);
    assign(files);
    EXPECT_EQ(changes, 3);  // the failed batch was closed too
  }
  TPIDLList direct;
  EXPECT_TRUE(StringsToPIDLs(names, direct));
  EXPECT_EQ(direct.Count(), 4u);
  EXPECT_FALSE(StringsToPIDLs({}, direct));
  EXPECT_EQ(direct.Count(), 0u);
}

// Each change tells the list's listener after it is made, with the list as the change
// left it: assigning empties the list (told), then fills it (told again).
TEST(ShellIdList, EachChangeIsToldAfterItIsMade) {
  const TPIDL a = PathToPIDL(u"/a"), b = PathToPIDL(u"/b");
  struct Case {
    const char* name;
    std::function<void(TPIDLList&)> change;
    std::vector<std::size_t> countsTold;  // the list's count at each telling
  };
  TPIDLList two;
  two.Add(a);
  two.Add(b);
  const Case cases[] = {
      {"add", [&](TPIDLList& list) { list.Add(b); }, {2}},
      {"add no whole list", [](TPIDLList& list) { list.Add(std::string_view("\x05\x00", 2)); }, {}},
      {"set an item", [&](TPIDLList& list) { list.SetItem(0, b); }, {1}},
      {"clear", [](TPIDLList& list) { list.Clear(); }, {0}},
      {"assign", [&](TPIDLList& list) { list.Assign(two); }, {0, 2}},
      {"assign to itself", [](TPIDLList& list) { list.Assign(list); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPIDLList list;
    list.Add(a);
    std::vector<std::size_t> told;
    list.OnChanging = [&] { told.push_back(list.Count()); };
    c.change(list);
    EXPECT_EQ(told, c.countsTold);
  }
}

TEST(ShellIdList, CommonParentOfNeighbourFolders) {
  TUnicodeStringList names;
  names.Add(u"/a/b/x");
  names.Add(u"/a/c/y");
  EXPECT_EQ(CommonParentPIDL(names), PathToPIDL(u"/a"));
  names.Add(u"/z/w");
  EXPECT_EQ(CommonParentPIDL(names), PathToPIDL(u"/"));
  names.Add(u"nofolder");
  EXPECT_THROW(CommonParentPIDL(names), EDragDropError);
}

TEST(ShellIdList, SizeRuleIsTwelveBytesPerItemPlusFour) {
  // N = 1: offsets at 4 and 8 point at two empty lists at 12 and 14: exactly 16 bytes.
  auto exact = Block({1, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0});
  TPIDLList list;
  EXPECT_TRUE(ReadShellIDListArray(exact, list));
  EXPECT_EQ(list.Count(), 2u);
  exact.pop_back();
  EXPECT_FALSE(ReadShellIDListArray(exact, list));
  EXPECT_EQ(list.Count(), 0u);
}

TEST(ShellIdList, NoItemsGivesOnlyTheParent) {
  auto block = ArrayBlock({PathToPIDL(u"/data")});
  TPIDLList list;
  EXPECT_FALSE(ReadShellIDListArray(block, list));
  EXPECT_EQ(list.Count(), 1u);
  TPIDLsToFilenamesStrings files(list);
  EXPECT_EQ(files.Count(), 0);
}

TEST(ShellIdList, FilenameIndexesOutsideTheListRaise) {
  auto block = ArrayBlock({PathToPIDL(u"/d"), PathToPIDL(u"/f")});
  TPIDLList list;
  ASSERT_TRUE(ReadShellIDListArray(block, list));
  TPIDLsToFilenamesStrings files(list);
  for (std::int32_t index : {-1, files.Count()}) {
    try {
      files.Get(index);
      FAIL() << index;
    } catch (const EDragDropError& e) {
      EXPECT_STREQ(e.what(), "Filename index out of range");
    }
  }
}

TEST(ShellIdList, AVirtualItemHasAnEmptyPathButCounts) {
  TPIDL virtualItem = Block({3, 0, 0, 0, 0});  // an item holding a zero byte
  auto block = ArrayBlock({PathToPIDL(u"/d"), virtualItem});
  TPIDLList list;
  ASSERT_TRUE(ReadShellIDListArray(block, list));
  TPIDLsToFilenamesStrings files(list);
  EXPECT_EQ(files.Count(), 1);
  EXPECT_EQ(files[0], u"");
}

TEST(ShellIdList, OffsetsAndItemChainsOutsideTheBlockAreRefused) {
  auto good = ArrayBlock({PathToPIDL(u"/d"), PathToPIDL(u"/f")});
  struct Case {
    const char* What;
    std::size_t At;
    std::vector<std::byte> Bytes;
  };
  const Case cases[] = {
      {"offset past the end", 8, Block({0xff, 0, 0, 0})},
      {"offset at the very end", 8, Block({static_cast<int>(good.size()), 0, 0, 0})},
      {"item count running past the end", good.size() - 5, Block({0x40, 0})},
      {"item count of one", good.size() - 5, Block({1, 0})},
      {"negative count", 0, Block({0xff, 0xff, 0xff, 0xff})},
      {"huge count", 0, Block({0xff, 0xff, 0xff, 0x7f})},
  };
  for (const auto& c : cases) {
    auto bad = good;
    std::copy(c.Bytes.begin(), c.Bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.At));
    TPIDLList list;
    EXPECT_FALSE(ReadShellIDListArray(bad, list)) << c.What;
    EXPECT_EQ(list.Count(), 0u) << c.What;
  }
}

}  // namespace
}  // namespace veltrum::dragdrop
