// The file list's records: the filter language decides (the same records MatchFilters
// accepts), a limit gives the true largest N across all targets, "/" switches to path
// mode, folders come with the box or a folders-only term, and a poll can stop the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "../treemap/RecordFixture.h"
#include "mainwindow/views/FileListBuild.h"

namespace veltrum::mainwindow {
namespace {

using treemap::testing::RecordFixture;

// Two targets: root "/a" with folder "docs" (notes.txt 500, big.log 9000) and a file
// "top.log" 300; root "/b" with folder "logs" (x.log 7000, y.txt 100) and "z.bin" 8000.
class FileListBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* a = fixture_.Folder(u"/a", nullptr);
    auto* docs = fixture_.Folder(u"docs", a);
    Add(listA_, {a, docs, fixture_.File(u"notes.txt", docs, 500), fixture_.File(u"big.log", docs, 9000),
                 fixture_.File(u"top.log", a, 300)});
    auto* b = fixture_.Folder(u"/b", nullptr);
    auto* logs = fixture_.Folder(u"logs", b);
    Add(listB_, {b, logs, fixture_.File(u"x.log", logs, 7000), fixture_.File(u"y.txt", logs, 100),
                 fixture_.File(u"z.bin", b, 8000)});
    fixture_.Total();
  }
  static void Add(scan::TRecordList& list, std::initializer_list<scan::PMFT_RECORD> records) {
    list.insert(list.end(), records);
  }
  std::vector<std::u16string> Names(const std::vector<scan::PMFT_RECORD>& records) const {
    std::vector<std::u16string> names;
    for (auto* r : records) names.emplace_back(scan::RecordName(*r));
    return names;
  }
  TFileListResult Collect(const std::u16string& text, bool matchPath, bool folders, std::size_t limit) {
    std::u16string upper = text;
    scan::UpperCaseInPlace(upper);
    scan::ParseFilters(upper, filters_, matchPath);
    TFileListRequest request{&filters_, IsPathMode(upper, matchPath), folders || HasFoldersOnlyTerm(filters_), limit};
    const scan::TRecordList* lists[] = {&listA_, &listB_};
    return CollectFileList(lists, request);
  }

  RecordFixture fixture_;
  scan::TRecordList listA_, listB_;
  scan::TFilters_AND filters_;
};

TEST_F(FileListBuild, ListsExactlyWhatTheFilterLanguageMatches) {
  struct Case {
    std::u16string text;
    bool matchPath;
  };
  for (const Case& c : {Case{u"", false}, Case{u"*.log", false}, Case{u"log", false}, Case{u"s>1K", false},
                        Case{u"!*.txt", false}, Case{u"docs", true}, Case{u"*.log|*.bin s<8500", false},
                        Case{u"a/docs", false}}) {
    const TFileListResult result = Collect(c.text, c.matchPath, false, 0);
    std::set<scan::PMFT_RECORD> expected;
    for (auto* list : {&listA_, &listB_}) {
      for (auto* r : *list) {
        if (!scan::IsFolder(*r) && scan::MatchFilters(r, filters_, IsPathMode(c.text, c.matchPath), scan::TFolderSizes::NeverMatch)) expected.insert(r);
      }
    }
    EXPECT_EQ(std::set<scan::PMFT_RECORD>(result.Records.begin(), result.Records.end()), expected)
        << std::string(c.text.begin(), c.text.end());
    EXPECT_TRUE(std::is_sorted(result.Records.begin(), result.Records.end(),
                               [](auto* l, auto* r) { return l->SubFoldersTotSize > r->SubFoldersTotSize; }));
  }
}

TEST_F(FileListBuild, ALimitTakesTheLargestAcrossAllTargets) {
  // Each target alone would offer its own first matches; together the three largest win.
  const TFileListResult top3 = Collect(u"", false, false, 3);
  EXPECT_EQ(Names(top3.Records), (std::vector<std::u16string>{u"big.log", u"z.bin", u"x.log"}));
  EXPECT_EQ(top3.TotalSize, 24000u);
  EXPECT_EQ(Names(Collect(u"*.log", false, false, 2).Records), (std::vector<std::u16string>{u"big.log", u"x.log"}));
  // A limit above the number of matches lists them all, as "ALL" does.
  EXPECT_EQ(Collect(u"", false, false, 100).Records, Collect(u"", false, false, 0).Records);
}

TEST_F(FileListBuild, ASlashSwitchesToPathMode) {
  EXPECT_TRUE(IsPathMode(u"DOCS/", false));
  EXPECT_TRUE(IsPathMode(u"X", true));
  EXPECT_FALSE(IsPathMode(u"*.LOG", false));
  // "docs/" is in no file name, but in the paths of both files of /a/docs.
  EXPECT_EQ(Names(Collect(u"docs/", false, false, 0).Records),
            (std::vector<std::u16string>{u"big.log", u"notes.txt"}));
  EXPECT_TRUE(Collect(u"docs", false, false, 0).Records.empty());
}

TEST_F(FileListBuild, FoldersComeWithTheBoxOrAFoldersOnlyTerm) {
  const auto folderCount = [](const TFileListResult& r) {
    return std::count_if(r.Records.begin(), r.Records.end(), [](auto* x) { return scan::IsFolder(*x); });
  };
  EXPECT_EQ(folderCount(Collect(u"", false, false, 0)), 0);
  EXPECT_EQ(folderCount(Collect(u"", false, true, 0)), 4);
  const TFileListResult onlyFolders = Collect(u"=folders", false, false, 0);
  EXPECT_EQ(Names(onlyFolders.Records), (std::vector<std::u16string>{u"/b", u"/a", u"docs", u"logs"}));
}

TEST_F(FileListBuild, APollStopsTheWalkAndKeepsWhatWasFound) {
  scan::TRecordList many;
  for (int i = 0; i < 25000; ++i) many.push_back(listA_[3]);
  const scan::TRecordList* lists[] = {&many, &listB_};
  int polls = 0;
  const TFileListResult result = CollectFileList(lists, {}, [&] { return ++polls < 2; });
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(result.Records.size(), kFileListPollEvery);
}

}  // namespace
}  // namespace veltrum::mainwindow
