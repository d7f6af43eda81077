// The CSV of files and folders: exact bytes, the optional groups, the walk's order,
// depth limit, filters, selections, several roots and failures.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFileChoice.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "tests/mainwindow/export/ExportTestSupport.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::ReadFile;
using testing::RecordStore;
using testing::TempFolder;

const std::string kHeader =
    "\xEF\xBB\xBF"
    "File Name,Size,Allocated,Modified,Attributes,Files,Folders";

// /data with a folder docs (a.txt, README) and a further name z.bin of a linked file.
struct SmallTree {
  RecordStore store;
  scan::PMFT_RECORD root, docs, a, readme, z;
  SmallTree() {
    root = store.Folder(nullptr, u"/data");
    docs = store.Folder(root, u"docs");
    readme = store.File(docs, u"README", 5, 4096);
    a = store.File(docs, u"a.txt", 100, 4096);
    z = store.File(root, u"z.bin", 1000, 4096);
    z->DoNotCountFlag = true;
    store.Finish();
  }
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[1] = {&scanned};
};

std::string ExportToString(const TExportTree& tree, const TFilesCsvOptions& options,
                           std::span<const TExportNode> selection = {},
                           TExportedView view = TExportedView::FolderTree) {
  TempFolder folder;
  const std::vector<std::string> files = ExportFilesAndFolders(tree, selection, view, folder / "out.csv", options);
  EXPECT_EQ(files.size(), 1u);
  return ReadFile(folder / "out.csv");
}

TEST(FilesCsvExport, ExactBytesOfAWindowExport) {
  SmallTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  EXPECT_EQ(ExportToString(tree, TFilesCsvOptions{}), kHeader +
                                                          "\r\n"
                                                          "\"/data/\",1105,8192,2023/03/15 12:00:00,16,3,1\r\n"
                                                          "\"/data/docs/\",105,8192,2023/03/15 12:00:00,16,2,0\r\n"
                                                          "\"/data/docs/a.txt\",100,4096,2023/03/15 12:00:00,32,0,0\r\n"
                                                          "\"/data/docs/README.\",5,4096,2023/03/15 12:00:00,32,0,0\r\n"
                                                          "\"/data/z.bin\",1000,04096,2023/03/15 12:00:00,32,0,0\r\n");
}

TEST(FilesCsvExport, EveryOptionalGroupInOrder) {
  SmallTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::BySize);
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches.ExportMftRecNo = options.Switches.ExportAllDates = options.Switches.ExportAllSizes = true;
  options.Switches.ExportSplitFileName = options.Switches.ExportPercentOfParent = true;
  options.Switches.ExportDriveCapacity = true;
  options.Locale.DecimalSeparator = ",";
  options.DriveCapacity = [](const std::string& path) { return path == "/data" ? 123456789 : -7; };
  EXPECT_EQ(ExportToString(tree, options),
            kHeader +
                ",MFTRECNO,MFTPARENTRECNO,LASTACCESSDATE,CREATEDDATE,FOLDERSIZE,FOLDERALLOCATED,"
                "ROOT,FOLDERNAME,FILENAME,FILEEXT,PERCENTOFPARENT,DRIVECAPACITY\r\n"
                // Sorted by size: z.bin (1000) before docs (105); a further name's share is its own size.
                "\"/data/\",1105,8192,2023/03/15 12:00:00,16,3,1,5,0,2023/03/16 12:00:00,2023/03/14 12:00:00,1000,0,"
                "\"/\",\"\",\"data\",\"\",\"100,00\",123456789\r\n"
                "\"/data/z.bin\",1000,04096,2023/03/15 12:00:00,32,0,0,9,5,2023/03/16 12:00:00,2023/03/14 12:00:00,"
                "1000,4096,\"/\",\"data\",\"z\",\"bin\",\"90,50\"\r\n"
                "\"/data/docs/\",105,8192,2023/03/15 12:00:00,16,2,0,6,5,2023/03/16 12:00:00,2023/03/14 12:00:00,105,"
                "8192,\"/\",\"data\",\"docs\",\"\",\"9,50\"\r\n"
                "\"/data/docs/a.txt\",100,4096,2023/03/15 12:00:00,32,0,0,8,6,2023/03/16 12:00:00,2023/03/14 12:00:00,"
                "100,4096,\"/\",\"data/docs\",\"a\",\"txt\",\"95,24\"\r\n"
                "\"/data/docs/README.\",5,4096,2023/03/15 12:00:00,32,0,0,7,6,2023/03/16 12:00:00,2023/03/14 12:00:00,"
                "5,4096,\"/\",\"data/docs\",\"README\",\"\",\"4,76\"\r\n");
}

TEST(FilesCsvExport, SharesCompareAllocatedSizesWhenSortedByThem) {
  SmallTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByAllocated);
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches.ExportPercentOfParent = true;
  const std::string csv = ExportToString(tree, options);
  EXPECT_NE(csv.find("\"/data/docs/\",105,8192,2023/03/15 12:00:00,16,2,0,100.00\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\"/data/z.bin\",1000,04096,2023/03/15 12:00:00,32,0,0,50.00\r\n"), std::string::npos) << csv;
}

TEST(FilesCsvExport, SplitNamesOfDotFilesAndFilesWithoutDot) {
  RecordStore store;
  auto* root = store.Folder(nullptr, u"/");
  store.File(root, u".profile", 1, 0);
  store.File(root, u"trailing.", 1, 0);
  store.Finish();
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches.ExportSplitFileName = true;
  EXPECT_EQ(ExportToString(tree, options),
            kHeader +
                ",ROOT,FOLDERNAME,FILENAME,FILEEXT\r\n"
                "\"/\",2,0,2023/03/15 12:00:00,16,2,0,\"/\",\"\",\"\",\"\"\r\n"
                "\"/.profile\",1,0,2023/03/15 12:00:00,32,0,0,\"/\",\"\",\"\",\"profile\"\r\n"
                // A name ending in a dot gets one more, which the re-import drops again.
                "\"/trailing..\",1,0,2023/03/15 12:00:00,32,0,0,\"/\",\"\",\"trailing.\",\"\"\r\n");
}

// A folder of five files shows them below a grouping node, after its sub-folders
// whatever their names; the files are written at the folder's depth + 1.
struct GroupedTree {
  RecordStore store;
  GroupedTree() {
    auto* root = store.Folder(nullptr, u"/r");
    for (const char16_t* name : {u"e.1", u"b.1", u"d.1", u"a.1", u"c.1"}) store.File(root, name, 1, 1);
    auto* zed = store.Folder(root, u"zed");
    auto* deep = store.Folder(zed, u"deep");
    store.File(deep, u"leaf.txt", 1, 1);
    store.Finish();
  }
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[1] = {&scanned};
};

std::vector<std::string> PathsOf(const std::string& csv) {
  std::vector<std::string> paths;
  for (std::size_t at = csv.find("\r\n\""); at != std::string::npos; at = csv.find("\r\n\"", at + 1)) {
    const std::size_t end = csv.find('"', at + 3);
    paths.push_back(csv.substr(at + 3, end - at - 3));
  }
  return paths;
}

TEST(FilesCsvExport, GroupedFilesFollowTheFoldersAndDepthIsCounted) {
  GroupedTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  const std::vector<std::string> all = {"/r/",    "/r/zed/", "/r/zed/deep/", "/r/zed/deep/leaf.txt", "/r/a.1", "/r/b.1",
                                        "/r/c.1", "/r/d.1",  "/r/e.1"};
  EXPECT_EQ(PathsOf(ExportToString(tree, TFilesCsvOptions{})), all);
  TFilesCsvOptions depthOne;
  depthOne.Switches.ExportMaxDepth = 1;  // applies to window-mode exports too
  EXPECT_EQ(PathsOf(ExportToString(tree, depthOne)),
            (std::vector<std::string>{"/r/", "/r/zed/", "/r/a.1", "/r/b.1", "/r/c.1", "/r/d.1", "/r/e.1"}));
}

TEST(FilesCsvExport, FiltersAndFolderSwitchesStillDescend) {
  GroupedTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches.ExportFolders = false;
  options.Switches.FilterExclude = "*.1";
  EXPECT_EQ(PathsOf(ExportToString(tree, options)), (std::vector<std::string>{"/r/zed/deep/leaf.txt"}));
  options.Switches = {};
  options.Switches.Filter = "deep";  // path mode: the folder and what lies below it
  EXPECT_EQ(PathsOf(ExportToString(tree, options)), (std::vector<std::string>{"/r/zed/deep/", "/r/zed/deep/leaf.txt"}));
  options.CommandLineMode = false;  // window mode: no filters
  EXPECT_EQ(PathsOf(ExportToString(tree, options)).size(), 9u);
}

TEST(FilesCsvExport, SelectionsAndTheFileList) {
  GroupedTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  std::vector<TExportNode> top = tree.TopLevel();
  std::vector<TExportNode> children;
  tree.Children(top[0], children);  // zed, then the grouping node
  ASSERT_EQ(children.size(), 2u);
  std::vector<TExportNode> files;
  tree.Children(children[1], files);
  TFilesCsvOptions options;
  options.Switches.ExportMaxDepth = 1;  // a selected folder counts from 0
  const std::vector<TExportNode> selection = {children[0], files[4]};
  EXPECT_EQ(PathsOf(ExportToString(tree, options, selection)),
            (std::vector<std::string>{"/r/zed/", "/r/zed/deep/", "/r/e.1"}));
  // The file list without a selection: every node in its order, one file.
  testing::TFileListTree list;
  list.nodes = {files[2], files[0]};
  EXPECT_EQ(PathsOf(ExportToString(list, TFilesCsvOptions{}, {}, TExportedView::FileList)),
            (std::vector<std::string>{"/r/c.1", "/r/a.1"}));
}

// Two scan targets give two files; one target whose listing holds several roots (two
// drives) gives one file with every root, as the listing was, not only the first.
TEST(FilesCsvExport, OneFilePerTargetWithEveryRootAndAnEmptyTreeAHeader) {
  SmallTree first;
  GroupedTree second;
  const scan::TFinishedScan scanned1{*second.store.engine};
  const scan::TFinishedScan scanned2{*first.store.engine};
  const scan::TFinishedScan* engines[] = {&scanned1, &scanned2};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  TempFolder folder;
  const std::vector<std::string> files =
      ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "out.csv", TFilesCsvOptions{});
  ASSERT_EQ(files, (std::vector<std::string>{folder / "out.csv", folder / "out_1.csv"}));
  EXPECT_EQ(PathsOf(ReadFile(files[0])).front(), "/data/") << "roots in the tree's order";
  EXPECT_EQ(PathsOf(ReadFile(files[1])).front(), "/r/");

  RecordStore drives;
  drives.File(drives.Folder(nullptr, u"D:"), u"d.txt", 2, 4096);
  drives.File(drives.Folder(nullptr, u"C:"), u"c.txt", 1, 4096);
  drives.Finish();
  const scan::TFinishedScan listingScanned{*drives.engine};
  const scan::TFinishedScan* listing[] = {&listingScanned};
  const TRecordExportTree twoRoots(listing, TTreeSort::ByName);
  EXPECT_EQ(PathsOf(ExportToString(twoRoots, TFilesCsvOptions{})),
            (std::vector<std::string>{"C:/", "C:/c.txt", "D:/", "D:/d.txt"}));

  const TRecordExportTree empty({}, TTreeSort::ByName);
  EXPECT_EQ(ExportToString(empty, TFilesCsvOptions{}), kHeader + "\r\n");
}

// Runs work on a thread with a 256 KiB stack: a walk that took a call per level of a
// deep chain would overflow it.
void RunOnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(FilesCsvExport, AChainOfAnyDepthWithoutRecursion) {
  RecordStore store;
  scan::PMFT_RECORD at = store.Folder(nullptr, u"/c");
  for (int i = 0; i < 100000; ++i) at = store.Folder(at, u"d");
  store.File(at, u"bottom.txt", 7, 8);
  store.Finish();
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  TFilesCsvOptions options;
  options.CommandLineMode = true;
  options.Switches.ExportFolders = false;
  std::string csv;
  RunOnSmallStack([&] { csv = ExportToString(tree, options); });
  const std::vector<std::string> paths = PathsOf(csv);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].size(), 2 + 100000 * 2 + 11u);
  EXPECT_EQ(paths[0].substr(paths[0].size() - 13), "/d/bottom.txt");
}

TEST(FilesCsvExport, AFileThatCannotBeCreatedIsAnErrorNamingIt) {
  SmallTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  TempFolder folder;
  testing::WriteFile(folder / "plain", "x");
  try {
    ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "plain/out.csv", TFilesCsvOptions{});
    FAIL() << "no error";
  } catch (const EExportError& error) {
    EXPECT_NE(std::string(error.what()).find(folder / "plain/out.csv"), std::string::npos) << error.what();
  }
}

TEST(FilesCsvExport, OnlyRegularFilesAreReplaced) {
  SmallTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  TempFolder folder;
  testing::WriteFile(folder / "real.csv", "old");
  ::chmod((folder / "real.csv").c_str(), 0640);
  ::symlink((folder / "real.csv").c_str(), (folder / "link.csv").c_str());
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "link.csv", TFilesCsvOptions{});
  EXPECT_EQ(ReadFile(folder / "real.csv").substr(0, 3), "\xEF\xBB\xBF") << "written through the link";
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.csv"));
  EXPECT_EQ(std::filesystem::status(folder / "real.csv").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640))
      << "a replaced file keeps its mode";
  ::mkdir((folder / "dir.csv").c_str(), 0755);
  ::symlink("/dev/full", (folder / "device.csv").c_str());
  // A folder is refused; a device is written into (and fails here), never replaced.
  for (const std::string& target : {folder / "dir.csv", std::string("/dev/full"), folder / "device.csv"}) {
    EXPECT_THROW(ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, target, TFilesCsvOptions{}), EExportError)
        << target;
  }
  EXPECT_EQ(std::filesystem::status("/dev/full").type(), std::filesystem::file_type::character);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "device.csv"));
}

TEST(FilesCsvExport, WindowModeFileChoice) {
  const platform::LocalDateTime at{.Year = 2024, .Month = 2, .Day = 29, .Hour = 7, .Minute = 5, .Second = 9};
  EXPECT_EQ(SuggestedExportName("Veltrum_", ".csv", at), "Veltrum_20240229070509.csv");
  EXPECT_EQ(SuggestedExportName("Veltrum_FT_", ".csv", at), "Veltrum_FT_20240229070509.csv");
  TempFolder folder;
  testing::WriteFile(folder / "there.csv", "x");
  std::string suggested;
  std::vector<std::string> asked;
  TFileChoiceSeams seams;
  seams.ChooseSaveFile = [&](const std::string& name) -> std::optional<std::string> {
    suggested = name;
    return folder / "there.csv";
  };
  seams.ConfirmOverwrite = [&](const std::string& name) {
    asked.push_back(name);
    return false;
  };
  EXPECT_EQ(ChooseExportFile("Veltrum_1.csv", seams), std::nullopt);
  EXPECT_EQ(suggested, "Veltrum_1.csv");
  EXPECT_EQ(asked, std::vector<std::string>{folder / "there.csv"});
  seams.ConfirmOverwrite = [](const std::string&) { return true; };
  EXPECT_EQ(ChooseExportFile("Veltrum_1.csv", seams), folder / "there.csv");
  seams.ChooseSaveFile = [&](const std::string&) -> std::optional<std::string> { return folder / "new.csv"; };
  seams.ConfirmOverwrite = nullptr;  // a new file is not asked about
  EXPECT_EQ(ChooseExportFile("Veltrum_1.csv", seams), folder / "new.csv");
  seams.ChooseSaveFile = [](const std::string&) { return std::optional<std::string>(); };
  EXPECT_EQ(ChooseExportFile("Veltrum_1.csv", seams), std::nullopt);
}

// In a child process whose files may not grow past a few hundred bytes (a full disk):
// the export fails, and neither the new file nor a temporary one is left, while an
// existing file of that name keeps its contents.
TEST(FilesCsvExport, AFullDiskLeavesNoPartialFile) {
  GroupedTree t;
  const TRecordExportTree tree(t.engines, TTreeSort::ByName);
  TempFolder folder;
  testing::WriteFile(folder / "old.csv", "previous");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    for (const char* name : {"new.csv", "old.csv"}) {
      try {
        ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / name, TFilesCsvOptions{});
        code = 10;
      } catch (const EExportError& error) {
        if (std::string(error.what()).find("Cannot write") == std::string::npos) code = 11;
      }
    }
    ::_exit(code);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(folder / "old.csv"), "previous");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"old.csv"});
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
