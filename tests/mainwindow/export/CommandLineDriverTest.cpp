// The command-line driver: which entry a target selects, the run order, exit codes
// and the line on standard error, and whole unattended runs over folder trees.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "mainwindow/export/CommandLineDriver.h"
#include "mainwindow/export/UnattendedRun.h"
#include "tests/mainwindow/export/ExportTestSupport.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::ReadFile;
using testing::RunVeltrum;
using testing::TempFolder;

const std::vector<TTargetEntry> kEntries = {{DT_DRIVE, "/"}, {DT_NTFSDRIVE, "/mnt/win"}, {DT_DRIVE, "/media/usb"},
                                            {DT_FOLDER, ""}, {DT_MFTFILE, ""},           {DT_CSVFILE, ""}};

TEST(CommandLineTarget, MountPointsFoldersAndFiles) {
  TempFolder folder;
  testing::WriteFile(folder / "Dump.MFT", "x");
  testing::WriteFile(folder / "old.csv", "x");
  testing::WriteFile(folder / "other.txt", "x");
  struct Case {
    std::string argument;
    bool found;
    int type;
    int entry;
  };
  for (const Case& c : std::vector<Case>{
           {"/", true, DT_DRIVE, 0},
           {folder.Path(), true, DT_FOLDER, 3},
           {folder.Path() + "/", true, DT_FOLDER, 3},
           {folder / "Dump.MFT", true, DT_MFTFILE, 4},  // any case
           {folder / "old.csv", true, DT_CSVFILE, 5},
           {folder / "other.txt", false, DT_FOLDER, -1},
           {folder / "missing", false, DT_FOLDER, -1},
           {"", false, DT_FOLDER, -1},
       }) {
    const TCommandLineTarget target = SelectCommandLineTarget(c.argument, kEntries, {});
    EXPECT_EQ(target.Found, c.found) << c.argument;
    EXPECT_EQ(target.Type, c.type) << c.argument;
    EXPECT_EQ(target.EntryIndex, c.entry) << c.argument;
  }
}

TEST(CommandLineTarget, DevicePathsSelectTheDeviceEntryAndFoldersAskNoDevice) {
  TempFolder folder;
  std::vector<std::string> asked;
  const TDevicePathResolver resolve = [&](const std::string& path) {
    asked.push_back(path);
    return path.starts_with("Phone") ? std::string("usb:1,4") : std::string();
  };
  std::vector<TTargetEntry> entries = kEntries;
  entries.insert(entries.begin() + 3, {DT_DEVICE, ""});
  const TCommandLineTarget phone = SelectCommandLineTarget("Phone\\DCIM", entries, {}, resolve);
  EXPECT_TRUE(phone.Found);
  EXPECT_EQ(phone.Type, DT_DEVICE);
  EXPECT_EQ(phone.EntryIndex, 3);
  EXPECT_EQ(phone.Path, "Phone\\DCIM");
  EXPECT_FALSE(SelectCommandLineTarget("Tablet", entries, {}, resolve).Found);
  EXPECT_EQ(SelectCommandLineTarget(folder.Path(), entries, {}, resolve).Type, DT_FOLDER);
  EXPECT_EQ(asked, (std::vector<std::string>{"Phone\\DCIM", "Tablet"}));
}

TEST(CommandLineTarget, HandedOverMountsAreRewritten) {
  TempFolder folder;
  ::mkdir((folder / "share").c_str(), 0755);
  ::mkdir((folder / "share/sub").c_str(), 0755);
  scan::TDriveSwitchLists handedOver;
  handedOver.SubstDriveRoots = {"/unseen/bind"};
  handedOver.SubstTargets = {folder / "share"};
  handedOver.NetworkDriveRoots = {"/unseen/net"};
  handedOver.NetworkTargets = {folder.Path()};
  std::vector<TTargetEntry> entries = kEntries;
  entries.push_back({DT_SUBST, "/unseen/bind"});

  TCommandLineTarget sub = SelectCommandLineTarget("/unseen/bind/sub", entries, handedOver);
  EXPECT_TRUE(sub.Found);
  EXPECT_EQ(sub.Path, folder / "share/sub");
  EXPECT_EQ(sub.ModifiedFolderParam, folder / "share/sub");
  EXPECT_EQ(sub.Type, DT_FOLDER);
  TCommandLineTarget bare = SelectCommandLineTarget("/unseen/bind", entries, handedOver);
  EXPECT_TRUE(bare.Found);
  EXPECT_EQ(bare.EntryIndex, 6) << "the bare mount selects its handed-over entry";
  EXPECT_EQ(bare.ModifiedFolderParam, "");
  EXPECT_EQ(SelectCommandLineTarget("/unseen/net/share", entries, handedOver).Path, folder / "share");
}

// Records the steps a run takes; each may be told to fail.
struct RecordingSteps final : TCommandLineSteps {
  std::vector<std::string> calls;
  std::string failing;
  TStepError Step(std::string call) {
    calls.push_back(call);
    return call.rfind(failing, 0) == 0 && !failing.empty() ? call + " failed" : TStepError();
  }
  TStepError Dump(const TCommandLineTarget&, const std::string& name) override { return Step("dump " + name); }
  TStepError Scan(const TCommandLineTarget& target) override { return Step("scan " + target.Path); }
  TStepError ExportFilesCsv(const std::string& name) override { return Step("csv " + name); }
  TStepError ExportFileTypesCsv(const std::string& name) override { return Step("types " + name); }
};

TEST(CommandLineRun, RunOrderAndExitCodes) {
  TCommandLineTarget drive;
  drive.Found = true;
  drive.Type = DT_NTFSDRIVE;
  drive.Path = "/mnt/win";
  TCommandLineTarget dumpFile = drive;
  dumpFile.Type = DT_MFTFILE;
  dumpFile.Path = "/d/x.mft";
  TExportSwitches both;
  both.DumpMftFile = "/d/out";
  both.Export = "/nonexistent-veltrum-root/a.csv";
  both.ExportFileTypes = "/nonexistent-veltrum-root/t.csv";
  TCommandLineTarget folder = drive;
  folder.Type = DT_FOLDER;
  folder.Path = "/home/u";
  TCommandLineTarget listing = drive;
  listing.Type = DT_CSVFILE;
  listing.Path = "/d/x.csv";
  TExportSwitches dumpOnly;
  dumpOnly.DumpMftFile = both.DumpMftFile;
  struct Case {
    TCommandLineTarget target;
    std::string failing;
    std::vector<std::string> calls;
    int exitCode;
    std::string firstError = failing;  // the start of the line told
    const TExportSwitches* switches = nullptr;
  };
  const std::string cannotDump = "Cannot dump the MFT of ";
  for (const Case& c : std::vector<Case>{
           {drive, "", {"dump /d/out"}, kExitSuccess},
           {drive, "dump", {"dump /d/out"}, kExitFailed},
           // A target without a file table: the dump is refused and told, and a listing
           // is still scanned and exported when exports are asked for.
           {dumpFile, "", {"scan /d/x.mft", "csv " + both.Export, "types " + both.ExportFileTypes}, kExitFailed,
            cannotDump + "/d/x.mft: it is an MFT dump"},
           {dumpFile, "scan", {"scan /d/x.mft", "csv " + both.Export, "types " + both.ExportFileTypes}, kExitFailed,
            cannotDump},
           {listing, "", {}, kExitFailed, cannotDump + "/d/x.csv: it is a CSV export", &dumpOnly},
           {dumpFile, "", {}, kExitFailed, cannotDump + "/d/x.mft: it is an MFT dump", &dumpOnly},
           // A folder may be a volume's mount point: the dump step asks the disk.
           {folder, "dump", {"dump /d/out"}, kExitFailed},
           {TCommandLineTarget{}, "", {}, kExitNoTarget, "No scannable target"},
       }) {
    SCOPED_TRACE(c.target.Path + " " + c.failing);
    RecordingSteps steps;
    steps.failing = c.failing;
    const TCommandLineOutcome outcome = RunCommandLine(c.switches ? *c.switches : both, c.target, steps);
    EXPECT_EQ(steps.calls, c.calls);
    EXPECT_EQ(outcome.ExitCode, c.exitCode);
    EXPECT_EQ(outcome.ErrorLine.empty(), c.exitCode == kExitSuccess);
    EXPECT_EQ(outcome.ErrorLine.rfind(c.firstError, 0), 0u) << outcome.ErrorLine << ": the first failure is told";
  }
  std::filesystem::remove_all("/nonexistent-veltrum-root");
}

void MakeTree(const std::string& root) {
  ::mkdir(root.c_str(), 0755);
  ::mkdir((root + "/sub").c_str(), 0755);
  for (const char* name : {"a.txt", "b.TXT", "sub/c.log", "sub/d"}) testing::WriteFile(root + "/" + name, "12345");
}

TEST(UnattendedRun, ExportsWithMacrosIntoNewFolders) {
  TempFolder folder;
  MakeTree(folder / "tree");
  std::string errors;
  EXPECT_EQ(RunVeltrum({folder / "tree", "--export=" + folder / "o/%d/x_%t.csv",
                        "--exportfiletypes=" + folder / "o/t.CSV", "--exportfiles=0"},
                       errors),
            kExitSuccess);
  EXPECT_EQ(errors, "");
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "o")) {
    if (entry.is_regular_file()) written.push_back(entry.path());
  }
  ASSERT_EQ(written.size(), 2u);
  std::sort(written.begin(), written.end());
  const std::string name = written[0].string().substr(folder.Path().size() + 3);  // "yyyymmdd/x_HHnnss.csv"
  ASSERT_EQ(name.size(), 21u) << name;
  EXPECT_EQ(name.substr(8, 3), "/x_");
  EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 8, ::isdigit)) << name;
  const std::string csv = ReadFile(written[0]);
  EXPECT_NE(csv.find("\"" + folder / "tree/sub/\""), std::string::npos);
  EXPECT_EQ(csv.find("a.txt"), std::string::npos) << "--exportfiles=0";
  const std::string types = ReadFile(folder / "o/t.CSV");
  const std::size_t txt = types.find("\r\n\".txt\",\"");
  ASSERT_NE(txt, std::string::npos) << types;
  // Two of the four files are .txt (any case), with half the bytes; the type name is the
  // MIME database's.
  const std::string row = types.substr(txt + 2, types.find("\r\n", txt + 2) - txt - 2);
  EXPECT_NE(row.find("\",50.000,10,"), std::string::npos) << row;
  EXPECT_EQ(row.substr(row.size() - 2), ",2") << row;
}

// A caller may end the process when told the outputs are closed: by then every file is
// complete and every line told, whether the run succeeded or failed.
TEST(UnattendedRun, OutputsClosedComesOnceEverythingIsWritten) {
  TempFolder folder;
  MakeTree(folder / "tree");
  struct Case {
    std::string types;  // --exportfiletypes
    int code;
  };
  for (const Case& c : std::vector<Case>{{folder / "t.csv", kExitSuccess}, {"/dev/full", kExitFailed}}) {
    SCOPED_TRACE(c.types);
    std::ostringstream errors;
    std::vector<int> told;
    std::string csvWhenTold, typesWhenTold, errorsWhenTold;
    TUnattendedRun::Seams seams;
    seams.OutputsClosed = [&](int code) {
      told.push_back(code);
      csvWhenTold = ReadFile(folder / "o.csv");
      if (c.code == kExitSuccess) typesWhenTold = ReadFile(c.types);
      errorsWhenTold = errors.str();
    };
    const scan::TDriveTable drives({});
    const int code = RunUnattended(
        scan::CommandLineSwitches({folder / "tree", "--export=" + folder / "o.csv", "--exportfiletypes=" + c.types}),
        drives, std::move(seams), errors);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(told, std::vector<int>{c.code});
    EXPECT_EQ(csvWhenTold, ReadFile(folder / "o.csv"));
    EXPECT_NE(csvWhenTold.find("sub/"), std::string::npos) << csvWhenTold;
    if (c.code == kExitSuccess) {
      EXPECT_EQ(typesWhenTold, ReadFile(c.types));
    }
    EXPECT_EQ(errorsWhenTold, errors.str());
    EXPECT_EQ(errorsWhenTold.empty(), c.code == kExitSuccess) << errorsWhenTold;
  }
}

TEST(UnattendedRun, FileTypesAloneWriteNoFileCsv) {
  TempFolder folder;
  MakeTree(folder / "tree");
  std::string errors;
  EXPECT_EQ(RunVeltrum({folder / "tree", "--exportfiletypes=" + folder / "t.csv", "--sortbyfiletypes=abc"}, errors), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"t.csv", "tree"}));
}

TEST(UnattendedRun, FailuresEndWithOneLineAndAnExitCode) {
  TempFolder folder;
  MakeTree(folder / "tree");
  testing::WriteFile(folder / "plain", "x");
  std::string errors;
  EXPECT_EQ(RunVeltrum({folder / "missing", "--export=" + folder / "o.csv"}, errors), kExitNoTarget);
  EXPECT_EQ(errors, "veltrum: No scannable target: " + folder / "missing" + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "o.csv"));

  EXPECT_EQ(RunVeltrum({folder / "tree", "--export=" + folder / "plain/o.csv"}, errors), kExitFailed);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
  EXPECT_NE(errors.find(folder / "plain/o.csv"), std::string::npos) << errors;

  EXPECT_EQ(RunVeltrum({folder / "tree", "--exportfiletypes=/dev/full"}, errors), kExitFailed);
  EXPECT_EQ(errors, "veltrum: Cannot write /dev/full: No space left on device\n");

  // A failed scan keeps the last good exports and writes empty ones only where none were.
  testing::WriteFile(folder / "broken.mft", std::string(5000, 'x'));
  testing::WriteFile(folder / "last.csv", "the last good report");
  testing::WriteFile(folder / "types.csv", "the last good types");
  for (const char* types : {"types.csv", "new-types.csv"}) {
    SCOPED_TRACE(types);
    EXPECT_EQ(RunVeltrum({folder / "broken.mft", "--export=" + folder / "last.csv",
                          "--exportfiletypes=" + folder / types},
                         errors),
              kExitFailed);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("veltrum: " + folder / "broken.mft: ", 0), 0u) << errors;
    EXPECT_EQ(ReadFile(folder / "last.csv"), "the last good report");
    EXPECT_EQ(ReadFile(folder / "types.csv"), "the last good types");
  }
  EXPECT_EQ(ReadFile(folder / "new-types.csv"), "\xEF\xBB\xBF" "Extension,File Type,Percent,Size,Allocated,Files\r\n");

  // A full disk: files may not grow past a few bytes in this child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);  // the run itself keeps the limit's signal from ending it
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string childErrors;
    const int code = RunVeltrum({folder / "tree", "--export=" + folder / "full.csv"}, childErrors);
    const bool oneLine = std::count(childErrors.begin(), childErrors.end(), '\n') == 1 &&
                         childErrors.find("Cannot write") != std::string::npos;
    ::_exit(code == kExitFailed && oneLine ? 0 : 1);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "full.csv"));
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
