// Name comparison, tree order, size order, ancestry and path building of records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scan/MftRecord.h"
#include "scan/ScanError.h"
#include "scan/UpcaseTable.h"
#include "tests/scan/core/TestRecords.h"

namespace veltrum::scan {
namespace {

using testing::RecordPool;

int Sign(std::int32_t value) { return (value > 0) - (value < 0); }

TEST(CompareNamesUpcase, FoldsThroughTheDefaultTable) {
  InitDefaultUpcaseTable();
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {
      {u"readme.TXT", u"README.txt", 0},
      {u"\u00e9", u"\u00c9", 1},  // é is not folded by the default table
      {u"a", u"ab", -1},
      {u"ab", u"a", 1},
      {nullptr, u"", -1},
      {u"", nullptr, 1},
      {nullptr, nullptr, 0},
      {u"abc", u"ABD", -1},
      {u"Z", u"a", 1},  // 'Z' (0x5A) after 'A' (0x41)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareNamesUpcase(c.a, c.b)), c.expected)
        << std::string(c.a ? "a" : "nil") << " vs " << (c.b ? "b" : "nil");
  }
  // The result is the difference of the upper-cased units.
  EXPECT_EQ(CompareNamesUpcase(u"b", u"a"), 1);
  EXPECT_EQ(CompareNamesUpcase(u"\xFFFF", u"a"), 0xFFFF - 0x41);
}

class TreeOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultUpcaseTable();
    root = pool.Make(u"/", nullptr, true);
    folder = pool.Make(u"zeta", root, true, 5);
    sub = pool.Make(u"sub", folder, true);
    grandchild = pool.Make(u"g.txt", sub, false, 3);
    file = pool.Make(u"alpha.txt", root, false, 10);
    folderB = pool.Make(u"Beta", root, true, 5);
  }
  RecordPool pool;
  PMFT_RECORD root, folder, sub, grandchild, file, folderB;
};

TEST_F(TreeOrder, AncestorsFoldersAndNames) {
  EXPECT_EQ(CompareTreeOrder(folder, grandchild), -1);
  EXPECT_EQ(CompareTreeOrder(grandchild, folder), 1);
  // A folder sorts before a file whatever the names.
  EXPECT_EQ(CompareTreeOrder(folder, file), -1);
  EXPECT_EQ(CompareTreeOrder(file, folder), 1);
  // Two folders by upper-cased name; descendants follow their top folder.
  EXPECT_LT(CompareTreeOrder(folderB, folder), 0);
  EXPECT_GT(CompareTreeOrder(grandchild, folderB), 0);
  // Nil sorts last.
  EXPECT_EQ(CompareTreeOrder(nullptr, file), 1);
  EXPECT_EQ(CompareTreeOrder(file, nullptr), -1);
  EXPECT_EQ(CompareTreeOrder(nullptr, nullptr), 0);
  // By name only: the file "alpha.txt" now sorts before the folder "zeta".
  EXPECT_LT(CompareTreeOrderByName(file, folder), 0);
}

TEST_F(TreeOrder, BySizeThenTreeOrder) {
  // The 10-byte file before the 5-byte folder; equal sizes in tree order.
  EXPECT_EQ(CompareBySize(file, folder), -1);
  EXPECT_EQ(CompareBySize(folder, file), 1);
  EXPECT_LT(CompareBySize(folderB, folder), 0);
  std::vector<PMFT_RECORD> list = {nullptr, folder, grandchild, file, folderB};
  std::sort(list.begin(), list.end(), [](auto a, auto b) { return CompareBySize(a, b) < 0; });
  EXPECT_EQ(list, (std::vector<PMFT_RECORD>{file, folderB, folder, grandchild, nullptr}));
}

TEST(TreeOrderFailure, RecordsOfTwoTreesRaise) {
  RecordPool pool;
  PMFT_RECORD a = pool.Make(u"a", nullptr, true);
  PMFT_RECORD b = pool.Make(u"b", nullptr, true);
  PMFT_RECORD loopA = pool.Make(u"x", nullptr, true);
  PMFT_RECORD loopB = pool.Make(u"y", loopA, true);
  loopA->ParentMFTRec = loopB;  // a damaged, looping chain
  PMFT_RECORD below = pool.Make(u"f", a, false);
  // Two tops share the nil parent: ordered by name.
  EXPECT_LT(CompareTreeOrder(a, b), 0);
  EXPECT_THROW(CompareTreeOrder(below, loopB), EScanError);
  EXPECT_THROW(
      {
        try {
          CompareTreeOrderByName(loopA, below);
        } catch (const EScanError& error) {
          EXPECT_STREQ(error.what(), "no common ancestors found!");
          throw;
        }
      },
      EScanError);
}

// The comparers as written for sound trees: walks without any loop protection.
int ReferenceTreeOrder(const TMFT_RECORD* a, const TMFT_RECORD* b, bool foldersFirst) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  const auto isAncestor = [](const TMFT_RECORD* p, const TMFT_RECORD* r) {
    while (r != nullptr) {
      r = r->ParentMFTRec;
      if (r == p) return true;
    }
    return false;
  };
  if (isAncestor(a, b)) return -1;
  if (isAncestor(b, a)) return 1;
  for (const TMFT_RECORD* y = b; y != nullptr; y = y->ParentMFTRec) {
    for (const TMFT_RECORD* x = a; x != nullptr; x = x->ParentMFTRec) {
      if (x->ParentMFTRec == y->ParentMFTRec) {
        if (foldersFirst && IsFolder(*x) != IsFolder(*y)) return IsFolder(*x) ? -1 : 1;
        return Sign(CompareNamesUpcase(x->Filename, y->Filename));
      }
    }
  }
  ADD_FAILURE() << "no pair";
  return 0;
}

TEST(TreeOrderRandom, MatchesTheDirectWalksOnRandomForests) {
  InitDefaultUpcaseTable();
  std::mt19937 random(7);
  for (int forest = 0; forest < 20; ++forest) {
    RecordPool pool;
    std::vector<PMFT_RECORD> records;
    const char16_t* names[] = {u"a", u"B", u"b", u"c", u"A", u"d"};
    for (int i = 0; i < 400; ++i) {
      PMFT_RECORD parent = nullptr;
      if (!records.empty() && random() % 12 != 0) {
        // Mostly near the end, so some chains grow past 256 levels.
        const std::size_t back = random() % 4 == 0 ? random() % records.size() : random() % std::min<std::size_t>(3, records.size());
        parent = records[records.size() - 1 - back];
      }
      records.push_back(pool.Make(names[random() % 6], parent, random() % 3 != 0));
    }
    for (int pair = 0; pair < 3000; ++pair) {
      const PMFT_RECORD a = records[random() % records.size()];
      const PMFT_RECORD b = records[random() % records.size()];
      ASSERT_EQ(Sign(CompareTreeOrder(a, b)), ReferenceTreeOrder(a, b, true));
      ASSERT_EQ(Sign(CompareTreeOrderByName(a, b)), ReferenceTreeOrder(a, b, false));
      const TMFT_RECORD* x = nullptr;
      const TMFT_RECORD* y = nullptr;
      ASSERT_TRUE(FindCommonAncestorChildren(a, b, x, y));
      EXPECT_EQ(FieldValue(x->ParentMFTRec), FieldValue(y->ParentMFTRec));
    }
  }
}

TEST(IsAncestor, ReachesAnyDepth) {
  RecordPool pool;
  std::vector<PMFT_RECORD> chain{pool.Make(u"top", nullptr, true)};
  for (int i = 0; i < 1000; ++i) chain.push_back(pool.Make(u"d", chain.back(), true));
  EXPECT_TRUE(IsAncestor(chain[1], chain[257]));
  EXPECT_TRUE(IsAncestor(chain[0], chain[257]));
  EXPECT_TRUE(IsAncestor(chain[0], chain[1000]));
  EXPECT_TRUE(IsAncestor(nullptr, chain[1000]));  // the chain ends
  EXPECT_FALSE(IsAncestor(chain[5], chain[3]));
  // Sorting and paths see the whole chain too.
  EXPECT_LT(CompareTreeOrder(chain[0], chain[1000]), 0);
  EXPECT_GT(CompareTreeOrder(chain[1000], chain[3]), 0);
}

TEST(IsAncestor, LoopsEnd) {
  RecordPool pool;
  PMFT_RECORD a = pool.Make(u"a", nullptr, true);
  PMFT_RECORD b = pool.Make(u"b", a, true);
  a->ParentMFTRec = b;
  PMFT_RECORD self = pool.Make(u"s", nullptr, true);
  self->ParentMFTRec = self;
  EXPECT_FALSE(IsAncestor(nullptr, a));
  EXPECT_TRUE(IsAncestor(a, b));
  EXPECT_FALSE(IsAncestor(nullptr, self));
}

TEST(BuildPath, NativePaths) {
  RecordPool pool;
  PMFT_RECORD slash = pool.Make(u"/", nullptr, true);
  PMFT_RECORD home = pool.Make(u"home", slash, true);
  PMFT_RECORD user = pool.Make(u"user", home, true);
  PMFT_RECORD file = pool.Make(u"a.txt", user, false);
  PMFT_RECORD mount = pool.Make(u"/media/usb", nullptr, true);
  PMFT_RECORD onMount = pool.Make(u"b.txt", mount, false);
  PMFT_RECORD drive = pool.Make(u"C:", nullptr, true);
  PMFT_RECORD onDrive = pool.Make(u"a.txt", drive, false);
  PMFT_RECORD unnamedTop = pool.Make(u"", nullptr, true);
  PMFT_RECORD belowUnnamed = pool.Make(u"x", unnamedTop, false);
  struct Case {
    PMFT_RECORD record;
    bool parentOnly;
    std::u16string expected;
  };
  const Case cases[] = {
      {slash, false, u"/"},
      {slash, true, u"/"},
      {home, false, u"/home"},
      {home, true, u"/"},
      {file, false, u"/home/user/a.txt"},
      {file, true, u"/home/user/"},
      {mount, false, u"/media/usb"},
      {onMount, false, u"/media/usb/b.txt"},
      {onMount, true, u"/media/usb/"},
      {drive, false, u"C:/"},
      {onDrive, false, u"C:/a.txt"},
      {onDrive, true, u"C:/"},
      {belowUnnamed, false, u"x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildPath(c.record, c.parentOnly), c.expected) << static_cast<int>(&c - cases);
  }
  EXPECT_EQ(GetFullPath(file), u"/home/user/a.txt");
  EXPECT_EQ(BuildPath(nullptr, false), u"");
}

TEST(BuildPath, OsBytesAreLossless) {
  RecordPool pool;
  PMFT_RECORD slash = pool.Make(u"/", nullptr, true);
  // A name read from a byte that is not UTF-8 (0xFF) holds the escape unit U+DCFF.
  PMFT_RECORD odd = pool.Make(u"caf\u00e9-\xDCFF", slash, false);
  EXPECT_EQ(GetFullPathBytes(odd), std::string("/caf\xC3\xA9-\xFF"));
}

TEST(BuildPath, LoopingChainsEnd) {
  RecordPool pool;
  PMFT_RECORD a = pool.Make(u"a", nullptr, true);
  PMFT_RECORD b = pool.Make(u"b", a, true);
  PMFT_RECORD c = pool.Make(u"c", b, true);
  a->ParentMFTRec = c;  // a -> c -> b -> a
  PMFT_RECORD file = pool.Make(u"f", b, false);
  const std::u16string path = GetFullPath(file);
  EXPECT_EQ(path, u"c/a/b/f");
  // A long chain whose top loops back far below.
  std::vector<PMFT_RECORD> chain{pool.Make(u"t", nullptr, true)};
  for (int i = 0; i < 3000; ++i) chain.push_back(pool.Make(u"d", chain.back(), true));
  chain[0]->ParentMFTRec = chain[1500];
  EXPECT_EQ(GetFullPath(chain.back()).size(), 2u * 3001 - 1);
}

TEST(RecordRoutines, CopyPassesTheNameAndCopiesChildren) {
  RecordPool pool;
  PMFT_RECORD source = pool.Make(u"name", nullptr, true);
  source->Children = new TRecordList{source};
  source->RecNo = 77;
  source->Marked = true;
  TMFT_RECORD destination{};
  destination.DataRuns = new TDataRunArray(2);
  CopyMFTRecord(source, &destination);
  EXPECT_EQ(FieldValue(destination.Filename), FieldValue(source->Filename));  // the pointer, not the characters
  EXPECT_EQ(FieldValue(destination.RecNo), 77u);
  EXPECT_TRUE(FieldValue(destination.Marked));
  ASSERT_NE(FieldValue(destination.Children), nullptr);
  EXPECT_NE(FieldValue(destination.Children), FieldValue(source->Children));
  EXPECT_EQ(FieldValue(*destination.Children), FieldValue(*source->Children));
  ASSERT_NE(FieldValue(destination.DataRuns), nullptr);  // left as it was
  EXPECT_EQ(FieldValue(destination.DataRuns)->size(), 2u);
  destination.Filename = nullptr;  // belongs to source
  FreeMFTRecordData(&destination);
  EXPECT_EQ(FieldValue(destination.Children), nullptr);
  EXPECT_EQ(FieldValue(destination.DataRuns), nullptr);
}

TEST(RecordRoutines, UpcaseStringAndLongPathName) {
  InitDefaultUpcaseTable();
  std::u16string text = u"Mixed-Case \u00e9";
  UpcaseString(text);
  EXPECT_EQ(text, u"MIXED-CASE \u00e9");
  const std::u16string longPath = u"/" + std::u16string(300, u'x');
  EXPECT_EQ(LongPathName(longPath), longPath);
}

}  // namespace
}  // namespace veltrum::scan
