// The real program run unattended, as scripts run it: a copy of the executable in a
// temporary folder (its portable settings file is the test's own), a clean
// environment without a display, and the files it writes read back byte for byte or
// through the scan library's CSV re-import.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/ntfs/EngineEntries.h"
#include "tests/scan/ntfs/NtfsTestImages.h"
#include "platform/replacement/FileReplace.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SecondUser.h"

namespace veltrum::mainwindow::exports {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
using veltrum::testing::BecomeUser;
using veltrum::testing::RunProgram;
using veltrum::testing::SecondUserIds;
using veltrum::testing::UserEnvironment;
using veltrum::testing::UserIds;
using Outcome = veltrum::testing::ProgramOutcome;

constexpr int kDeadlineMs = 60000;
constexpr std::time_t kFileTime = 1700000000;  // 2023/11/14 22:13:20 UTC

// Who runs the program: the test's own user, or (for a test run as root, whose reads
// no permission stops) an unprivileged one, the second user.
enum class RunAs { Self, Unprivileged };

// Limits the machine sets on the run; 0 leaves one as it is.
struct Limits {
  rlim_t fileSize = 0;   // the files it may write
  rlim_t openFiles = 0;  // the descriptors it may hold
};

class UnattendedProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"bin", "home", "config", "data", "runtime"}) ::mkdir((folder_ / sub).c_str(), 0700);
    executable_ = folder_ / "bin/veltrum";
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRUM_EXECUTABLE), QString::fromStdString(executable_)));
  }

  Outcome RunVeltrum(const std::vector<std::string>& arguments, Limits limits = {}, RunAs runAs = RunAs::Self,
                     const std::string& workingFolder = {}) {
    QProcessEnvironment environment = UserEnvironment(
        {QString::fromStdString(folder_ / "home"), QString::fromStdString(folder_ / "config"),
         QString::fromStdString(folder_ / "data"), QString::fromStdString(folder_ / "runtime")});
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    for (const auto& [name, value] : extraEnvironment_) {
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.empty()) process.setWorkingDirectory(QString::fromStdString(workingFolder));
    const bool dropRights = runAs == RunAs::Unprivileged && ::geteuid() == 0;
    const UserIds nobody = dropRights ? SecondUserIds() : UserIds{};
    if (dropRights) {
      // The unprivileged user reaches the copied program through the test's folders.
      for (const std::string& path : {folder_.Path(), folder_ / "bin"}) ::chmod(path.c_str(), 0755);
    }
    process.setChildProcessModifier([limits, dropRights, nobody] {
      for (const auto& [resource, value] : {std::pair{RLIMIT_FSIZE, limits.fileSize},
                                           std::pair{RLIMIT_NOFILE, limits.openFiles}}) {
        const rlimit limit{value, value};
        if (value > 0) ::setrlimit(resource, &limit);
      }
      if (dropRights && !BecomeUser(nobody)) ::_exit(126);
    });
    QStringList list;
    // Names that are no UTF-8 reach the program as the bytes they are.
    for (const std::string& argument : arguments) list << QFile::decodeName(QByteArray::fromStdString(argument));
    return RunProgram(process, QString::fromStdString(executable_), list, std::chrono::milliseconds(kDeadlineMs));
  }

  // The fixture's files: a.zzq (3 bytes) and sub/b (5 bytes), every date kFileTime.
  std::string SmallTree() {
    const std::string root = folder_ / "fix";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/sub").c_str(), 0755);
    WriteFile(root + "/a.zzq", "abc");
    WriteFile(root + "/sub/b", "hello");
    for (const char* path : {"/a.zzq", "/sub/b", "/sub", ""}) Touch(root + path);
    return root;
  }

  static void Touch(const std::string& path) {
    const timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  static std::uint64_t Allocated(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return static_cast<std::uint64_t>(info.st_blocks) * 512;
  }
  std::vector<std::string> FilesIn(const std::string& path) const {
    std::vector<std::string> names;
    if (!std::filesystem::exists(path)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  QByteArray SettingsHash() const {
    QFile file(QString::fromStdString(folder_ / "bin/Veltrum3.ini"));
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }

  TempFolder folder_;
  std::string executable_;
  std::map<std::string, std::string> extraEnvironment_;  // for the runs to come
};

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(UnattendedProcess, ExactBytesOfBothExportsWithDateAndTimeInTheName) {
  const std::string root = SmallTree();
  WriteFile(folder_ / "bin/Veltrum3.ini", "[frmVeltrumMain]\r\nlanguage=en\r\n");
  const QByteArray settingsBefore = SettingsHash();
  const Outcome run = RunVeltrum({"--export=" + folder_ / "out/new/%d_%T.csv",
                              "--EXPORTFILETYPES=" + folder_ / "out/types.CSV", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(SettingsHash(), settingsBefore);

  const std::vector<std::string> written = FilesIn(folder_ / "out/new");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{6}_\\d{6}\\.csv$"))
                  .match(QString::fromStdString(written[0]))
                  .hasMatch())
      << written[0];
  const std::uint64_t a = Allocated(root + "/a.zzq"), b = Allocated(root + "/sub/b");
  const std::string date = "2023/11/14 22:13:20";
  EXPECT_EQ(ReadFile(folder_ / "out/new" + "/" + written[0]),
            "\xEF\xBB\xBF"
            "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n"
            "\"" + root + "/\",8," + std::to_string(a + b) + "," + date + ",0,2,1\r\n"
            "\"" + root + "/a.zzq\",3," + std::to_string(a) + "," + date + ",0,0,0\r\n"
            "\"" + root + "/sub/\",5," + std::to_string(b) + "," + date + ",16,1,0\r\n"
            "\"" + root + "/sub/b.\",5," + std::to_string(b) + "," + date + ",0,0,0\r\n");
  // Sorted by size: the dot-less file first.
  EXPECT_EQ(ReadFile(folder_ / "out/types.CSV"),
            "\xEF\xBB\xBF"
            "Extension,File Type,Percent,Size,Allocated,Files\r\n"
            "\"\",\"\",62.500,5," + std::to_string(b) + ",1\r\n"
            "\".zzq\",\"\",37.500,3," + std::to_string(a) + ",1\r\n");
}

// Timing a run or chaining it to another tool: the export goes to standard output, a
// character device or a pipe as it is written, with the bytes a file gets but for the
// byte-order mark, which would make the first field "\ufeffFile Name" to cut or awk.
TEST_F(UnattendedProcess, ExportsStreamToStandardOutputDevicesAndPipes) {
  const std::string root = SmallTree();
  ASSERT_EQ(RunVeltrum({"--export=" + folder_ / "file.csv", "--exportfiletypes=" + folder_ / "types.csv", root})
                .ExitCode,
            0);
  const std::string mark = "\xEF\xBB\xBF";
  std::string bytes = ReadFile(folder_ / "file.csv");
  std::string typeBytes = ReadFile(folder_ / "types.csv");
  ASSERT_EQ(bytes.substr(0, 3), mark) << "a file keeps its mark";
  ASSERT_EQ(typeBytes.substr(0, 3), mark);
  bytes.erase(0, 3);
  typeBytes.erase(0, 3);

  Outcome run = RunVeltrum({"--export=-", root});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Output, bytes);
  run = RunVeltrum({"--exportfiletypes=-", root});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Output, typeBytes);

  run = RunVeltrum({"--export=/dev/null", "--exportfiletypes=/dev/null", root});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);

  const std::string pipe = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] { piped = ReadFile(pipe); });
  run = RunVeltrum({"--export=" + pipe, root});
  // A program that never opened the pipe leaves the reader waiting: release it.
  const int release = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  if (release >= 0) ::close(release);
  reader.join();
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(piped, bytes);
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);

  // A device that takes nothing fails the run as a full disk does.
  run = RunVeltrum({"--exportfiletypes=/dev/full", root});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: Cannot write /dev/full: No space left on device\n");
}

TEST_F(UnattendedProcess, SwitchesOfTheOptionalGroupsAndTheFileTypesAlone) {
  const std::string root = SmallTree();
  // "00" switches the folder rows on (a text flag) and the record numbers off (a
  // number); a depth that is no number exports every level.
  Outcome run = RunVeltrum({"--export=" + folder_ / "groups.csv", "--exportfolders=00", "--exportmftrecno=00",
                        "--exportmaxdepth=abc", "--exportfiles=0", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  // Without its file rows the listing says it is partial.
  EXPECT_EQ(ReadFile(folder_ / "groups.csv"),
            "\xEF\xBB\xBF"
            "File Name,Size,Allocated,Modified,Attributes,Files,Folders,PARTIAL\r\n"
            "\"" + root + "/\",8," + std::to_string(Allocated(root + "/a.zzq") + Allocated(root + "/sub/b")) +
                ",2023/11/14 22:13:20,0,2,1\r\n"
            "\"" + root + "/sub/\",5," + std::to_string(Allocated(root + "/sub/b")) +
                ",2023/11/14 22:13:20,16,1,0\r\n");

  // The filters: only what the include filter matches and the exclude filter does not.
  WriteFile(root + "/sub/c.zzq", "12");
  run = RunVeltrum({"--export=" + folder_ / "filtered.csv", "--filter=*.zzq", "--filterexclude=*/sub/*", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::string filtered = ReadFile(folder_ / "filtered.csv");
  EXPECT_EQ(std::count(filtered.begin(), filtered.end(), '\n'), 2) << filtered;
  EXPECT_NE(filtered.find("\"" + root + "/a.zzq\""), std::string::npos) << filtered;
  ::unlink((root + "/sub/c.zzq").c_str());
  // The program's own partial listings, which left rows out on purpose, read back as a
  // success, as a script reads them, with no word of what they left out; an export of
  // what was read says it is partial again.
  run = RunVeltrum({"--export=" + folder_ / "depth.csv", "--exportmaxdepth=1", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  for (const char* listing : {"filtered.csv", "depth.csv"}) {
    run = RunVeltrum({"--export=" + folder_ / "again.csv", folder_ / listing});
    EXPECT_EQ(run.ExitCode, 0) << listing << ": " << run.Errors;
    EXPECT_EQ(run.Errors, "") << listing;
    const std::string again = ReadFile(folder_ / "again.csv");
    EXPECT_TRUE(again.substr(0, again.find("\r\n")).ends_with(",PARTIAL")) << listing;
  }

  // The type table alone: the scan runs, no CSV of files; "abc" sorts by size.
  run = RunVeltrum({"--exportfiletypes=" + folder_ / "t/types.csv", "--sortbyfiletypes=abc", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(FilesIn(folder_ / "t"), std::vector<std::string>{"types.csv"});
  const std::string types = ReadFile(folder_ / "t/types.csv");
  EXPECT_LT(types.find("\"\",\"\",62.500"), types.find("\".zzq\""));
}

TEST_F(UnattendedProcess, TheStoredFoldersBoxDecidesSizeFiltersOnFolders) {
  const std::string root = SmallTree();
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked);
    WriteFile(folder_ / "bin/Veltrum3.ini",
              std::string("[frmVeltrumMain]\r\ncbShowFolders_Checked=") + (ticked ? "TRUE" : "FALSE") + "\r\n");
    const QByteArray settingsBefore = SettingsHash();
    const Outcome run = RunVeltrum({"--export=" + folder_ / "big.csv", "--filter=S>4", root});
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    const std::string rows = ReadFile(folder_ / "big.csv");
    EXPECT_NE(rows.find("\"" + root + "/sub/b.\""), std::string::npos) << rows;
    EXPECT_EQ(rows.find("\"" + root + "/sub/\"") != std::string::npos, ticked) << rows;
    EXPECT_EQ(SettingsHash(), settingsBefore);
  }
}

TEST_F(UnattendedProcess, AwkwardNamesReadBackThroughTheReimport) {
  const std::string root = folder_ / "awkward";
  ::mkdir(root.c_str(), 0755);
  for (const char* name : {"with space, comma", "quote \"q\"", "line\nbreak", "bad\xff", "caf\xc3\xa9"}) {
    ::mkdir((root + "/" + name).c_str(), 0755);
  }
  std::size_t size = 1;
  for (const char* name : {"README", "with space, comma/a,b.txt", "quote \"q\"/say \"hi\".txt", "line\nbreak/cr\rx",
                           "bad\xff/raw\xfe.bin", "caf\xc3\xa9/menu", "trailing.", ".hidden"}) {
    WriteFile(root + "/" + name, std::string(size * 1000, 'x'));
    size += 7;
  }
  const Outcome run = RunVeltrum({"--export=" + folder_ / "awkward.csv", "--exportalldates=1", "--exportallsizes=1",
                              "--exportsplitfilename=1", "--exportpercentofparent=1", "--exportdrivecapacity=1",
                              "--exportmftrecno=1", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const auto imported = testing::ImportCsv(folder_ / "awkward.csv");
  const auto scanned = testing::ScanFolder(root);
  const auto expected = testing::TreeOf(*scanned);
  EXPECT_EQ(expected.size(), 14u);
  EXPECT_EQ(testing::ImportedTreeBelow(*imported, root), expected);
  EXPECT_TRUE(imported->Warnings.empty()) << imported->Warnings.front().English();
}

// The warnings on standard error are in the language the settings choose, their counts
// in its plural forms and the fields they quote put in.
TEST_F(UnattendedProcess, WarningsAreInTheChosenLanguage) {
  ASSERT_TRUE(QFile::link(QStringLiteral(VELTRUM_LOCALE_DIR), QString::fromStdString(folder_ / "bin/locale")));
  WriteFile(folder_ / "bin/Veltrum3.ini", "[frmVeltrumMain]\r\nlanguage=de\r\n");
  const std::string date = "2023/11/14 22:13:20";
  WriteFile(folder_ / "damaged.csv", "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n"
                                     "\"/d/a\",10,4096," + date + ",0,0,0\r\n"
                                     "\"/d/b\",viel,4096," + date + ",0,0,0\r\n"
                                     "\"d/c\",10,4096," + date + ",0,0,0\r\n");
  const Outcome run = RunVeltrum({"--export=" + folder_ / "again.csv", folder_ / "damaged.csv"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: Warnung: " + folder_ / "damaged.csv" +
                            ": 2 Zeilen konnten nicht gelesen werden und wurden ausgelassen (Zeilen 3, 4); Zeile 3: "
                            "die Größe \"viel\" ist keine Anzahl von Bytes\n");
}

// The command line's own lines and the usage text are in the language the settings
// choose: a misspelt switch, no target or two, a dump of a folder, which holds no file
// table, and an export onto a file whose other hard links, in a folder others may write,
// forbid replacing it.
TEST_F(UnattendedProcess, TheCommandLinesOwnLinesAreInTheChosenLanguage) {
  ASSERT_TRUE(QFile::link(QStringLiteral(VELTRUM_LOCALE_DIR), QString::fromStdString(folder_ / "bin/locale")));
  const std::string root = SmallTree();
  const std::string shared = folder_ / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  WriteFile(shared + "/report.csv", "the last report");
  ASSERT_EQ(::link((shared + "/report.csv").c_str(), (shared + "/linked.csv").c_str()), 0);
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string english, german;  // the line on standard error after "veltrum: "
  } cases[] = {
      {{"--exprot=" + folder_ / "x.csv", root}, 2,
       "unknown switch \"--exprot\" (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)",
       "unbekannter Schalter \"--exprot\" (Aufruf: veltrum --export=FILE.csv [SWITCHES] TARGET; siehe veltrum --help)"},
      {{"--export=" + folder_ / "x.csv"}, 2, "No scannable target: none given",
       "Kein einlesbares Ziel: keines angegeben"},
      {{"--export=" + folder_ / "x.csv", root, root + "/sub"}, 2,
       "one target at most, but \"" + root + "/sub\" follows \"" + root +
           "\" (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum --help)",
       "höchstens ein Ziel, aber auf \"" + root + "\" folgt \"" + root +
           "/sub\" (Aufruf: veltrum --export=FILE.csv [SWITCHES] TARGET; siehe veltrum --help)"},
      {{"--dumpmftfile=" + folder_ / "x.mft", root}, 1,
       "Cannot dump the MFT of " + root +
           ": it is no NTFS volume; only an NTFS volume (its device, an image or its mount point) has one",
       "Die MFT von " + root +
           " kann nicht gesichert werden: Es ist kein NTFS-Datenträger; nur ein NTFS-Datenträger (sein Gerät, ein "
           "Abbild oder sein Einhängepunkt) hat eine"},
      {{"--export=" + shared + "/report.csv", root}, 1,
       "Cannot replace " + shared + "/report.csv: it has other hard links and lies in a folder other users may write",
       shared +
           "/report.csv kann nicht ersetzt werden: sie hat weitere harte Verknüpfungen und liegt in einem Ordner, in "
           "den andere Benutzer schreiben dürfen"},
  };
  for (const bool german : {false, true}) {
    SCOPED_TRACE(german ? "German" : "English");
    WriteFile(folder_ / "bin/Veltrum3.ini",
              std::string("[frmVeltrumMain]\r\nlanguage=") + (german ? "de" : "en") + "\r\n");
    for (const auto& c : cases) {
      const Outcome run = RunVeltrum(c.arguments);
      EXPECT_EQ(run.ExitCode, c.code) << run.Errors;
      EXPECT_EQ(run.Errors, "veltrum: " + (german ? c.german : c.english) + "\n");
    }
    EXPECT_EQ(ReadFile(shared + "/report.csv"), "the last report");
    const Outcome help = RunVeltrum({"--help"});
    for (const char* line : {german ? "Aufruf: veltrum [TARGET]\n" : "Usage: veltrum [TARGET]\n",
                             german ? "  --debug                    ein Fehlersuchprotokoll schreiben\n"
                                    : "  --debug                    write a debug log\n",
                             german ? "  2  nichts einzulesen, oder Argumente ohne Sinn\n"
                                    : "  2  nothing to scan, or arguments that make no sense\n"}) {
      EXPECT_NE(help.Output.find(line), std::string::npos) << line << " in\n" << help.Output;
    }
  }
}

// What the settings store and the desktop entries' removal tell on the command line is
// in the language the settings choose, down to their details: a settings file that holds
// no settings, kept aside as "-setlanguage" stores the language, and the desktop's tools
// that fail after "-uninstall" removed the program's entries.
TEST_F(UnattendedProcess, TheSettingsAndTheDesktopEntriesTellInTheChosenLanguage) {
  ASSERT_TRUE(QFile::link(QStringLiteral(VELTRUM_LOCALE_DIR), QString::fromStdString(folder_ / "bin/locale")));
  const std::string settings = folder_ / "bin/Veltrum3.ini";
  const std::string data = folder_ / "data";
  // Desktop tools that fail, found before the system's.
  const std::string tools = folder_ / "tools";
  for (const char* tool : {"/update-mime-database", "/update-desktop-database"}) {
    WriteFile(tools + tool, "#!/bin/sh\nexit 1\n");
    ASSERT_EQ(::chmod((tools + tool).c_str(), 0755), 0);
  }
  extraEnvironment_ = {{"PATH", tools + ":" + qEnvironmentVariable("PATH").toStdString()}};
  const struct {
    const char* language;
    std::string keptAside, uninstalled;  // the line on standard error after "Veltrum: "
  } cases[] = {
      {"en",
       "Cannot read the settings in \"" + settings + "\": it holds binary data. The settings were reset to their "
       "defaults; the old file is kept as \"" + settings + ".unreadable\".",
       "The desktop entries could not be removed: update-mime-database " + data +
           "/mime failed; update-desktop-database " + data + "/applications failed"},
      {"de",
       "Die Einstellungen in \"" + settings + "\" können nicht gelesen werden: sie enthält Binärdaten. Die "
       "Einstellungen wurden auf ihre Standardwerte zurückgesetzt; die alte Datei ist als \"" + settings +
           ".unreadable\" aufbewahrt.",
       "Die Einträge der Arbeitsumgebung konnten nicht entfernt werden: update-mime-database " + data +
           "/mime ist fehlgeschlagen; update-desktop-database " + data + "/applications ist fehlgeschlagen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    std::filesystem::remove(settings + ".unreadable");
    WriteFile(settings, std::string("[S]\0V=1\n", 8));
    const Outcome stored = RunVeltrum({"-setlanguage", c.language});
    EXPECT_EQ(stored.ExitCode, 0) << stored.Errors;
    EXPECT_EQ(stored.Errors, "Veltrum: " + c.keptAside + "\n");
    // The program's own entries, with no record of what installing them made.
    for (const char* file : {"/applications/veltrum.desktop", "/mime/packages/veltrum-mft.xml"})
      WriteFile(data + file, "X-Veltrum-Integration=true\n");
    const Outcome removed = RunVeltrum({"-uninstall"});
    EXPECT_EQ(removed.ExitCode, 1);
    EXPECT_EQ(removed.Errors, "Veltrum: " + c.uninstalled + "\n");
    EXPECT_FALSE(std::filesystem::exists(data + "/applications/veltrum.desktop"));
  }
}

TEST_F(UnattendedProcess, ACsvTargetInEitherCaseExportsItsRowsAgain) {
  const std::string root = SmallTree();
  ASSERT_EQ(RunVeltrum({"--export=" + folder_ / "first.csv", root}).ExitCode, 0);
  ::rename((folder_ / "first.csv").c_str(), (folder_ / "FIRST.CSV").c_str());
  const std::string first = ReadFile(folder_ / "FIRST.CSV");
  // A line the import cannot read is left out and told with its number, and the run
  // ends with 1: no row is left out without a word. The field is quoted with what would
  // clear the terminal escaped.
  WriteFile(folder_ / "BAD.CSV", first + "\"" + root + "/odd\",\x1b[2Jmany,1,2023/11/14 22:13:20,0,0,0\r\n");
  const Outcome bad = RunVeltrum({"--export=" + folder_ / "bad-again.csv", folder_ / "BAD.CSV"});
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_EQ(bad.Errors, "veltrum: warning: " + folder_ / "BAD.CSV" +
                            ": line 6 could not be read and was left out: the size \"\\x1b[2Jmany\" is not a number "
                            "of bytes\n");
  EXPECT_NE(ReadFile(folder_ / "bad-again.csv").find(root + "/sub/b."), std::string::npos);
  const Outcome run = RunVeltrum({"--export=" + folder_ / "again.csv", folder_ / "FIRST.CSV"});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  // The import makes the folders above the root; the rows from the root down match.
  const std::string again = ReadFile(folder_ / "again.csv");
  const std::string rows = first.substr(first.find("\r\n") + 2);
  ASSERT_NE(again.find(rows), std::string::npos) << again;
  EXPECT_EQ(again.size() - again.find(rows), rows.size());
}

// A listing with several roots (a file-list export of three drives) exports every root
// into the one file asked for, as the listing held them (once only the first root was in
// it), and the file types' shares are of the whole (they once reached 300 %).
TEST_F(UnattendedProcess, AListingWithSeveralRootsExportsEveryRootAndSharesOfTheWhole) {
  std::string listing = "\xEF\xBB\xBF" "File Name,Size,Allocated,Modified,Attributes,Files,Folders\r\n";
  for (const char* drive : {"C", "D", "E"}) {
    listing += "\"" + std::string(drive) + ":\\x.txt\",10,4096,2023/11/14 22:13:20,32\r\n";
  }
  WriteFile(folder_ / "drives.csv", listing);
  const Outcome run = RunVeltrum({"--export=" + folder_ / "out/tree.csv", "--exportfiletypes=" + folder_ / "types.csv",
                                  folder_ / "drives.csv"});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(FilesIn(folder_ / "out"), (std::vector<std::string>{"tree.csv"}));
  const std::string rows = ReadFile(folder_ / "out/tree.csv");
  for (const char* drive : {"C", "D", "E"}) {
    EXPECT_NE(rows.find("\"" + std::string(drive) + ":/x.txt\",10,4096,"), std::string::npos) << rows;
  }
  const std::string types = ReadFile(folder_ / "types.csv");
  EXPECT_NE(types.find("\".txt\",\"plain text document\",100.000,30,12288,3"), std::string::npos) << types;
}

// A table with a damaged record: the export is written with what could be read, the
// count is told on standard error, and the run ends with 1, not as a success.
TEST_F(UnattendedProcess, APartialExportIsToldAndEndsWithOne) {
  const std::string image = veltrum::testing::SmallImage("process-damage-source", {});
  std::uint64_t record = 0;
  for (const veltrum::testing::FlsEntry& e : veltrum::testing::FlsListing(image)) {
    if (e.Path == "alpha/one.txt") record = e.Record;
  }
  ASSERT_NE(record, 0u);
  const std::string damaged = veltrum::testing::CopyWithEditedRecords(
      image, "process-damaged", {{record, [](std::span<std::uint8_t> r) { std::memcpy(r.data(), "BAAD", 4); }}});
  const Outcome run = RunVeltrum({"--export=" + folder_ / "partial.csv", damaged});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: warning: " + damaged + ": 1 record of the table is damaged; what it holds was left out\n");
  const std::string rows = ReadFile(folder_ / "partial.csv");
  EXPECT_NE(rows.find("/alpha/beta/two.bin\""), std::string::npos) << rows;
  EXPECT_EQ(rows.find("one.txt"), std::string::npos) << rows;
  EXPECT_EQ(RunVeltrum({"--export=" + folder_ / "whole.csv", image}).ExitCode, 0);
}

// A target relative to the current folder is written from the root, as the folder it
// is ("./" once gave rows beginning "./").
TEST_F(UnattendedProcess, ARelativeTargetIsWrittenFromTheRoot) {
  const std::string root = SmallTree();
  const Outcome run = RunVeltrum({"--export=" + folder_ / "relative.csv", "./"}, {}, RunAs::Self, root + "/sub");
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  const std::string rows = ReadFile(folder_ / "relative.csv");
  EXPECT_NE(rows.find("\r\n\"" + root + "/sub/\","), std::string::npos) << rows;
  EXPECT_NE(rows.find("\r\n\"" + root + "/sub/b.\","), std::string::npos) << rows;
}

TEST_F(UnattendedProcess, FailuresEndWithACodeAndOneLineAndLeaveNoPartialFile) {
  const std::string root = SmallTree();
  for (int i = 0; i < 200; ++i) WriteFile(root + "/sub/file" + std::to_string(i) + ".txt", "x");
  ::mkdir((folder_ / "locked").c_str(), 0500);
  const bool root_user = ::geteuid() == 0;  // root writes into any folder

  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    rlim_t fileSizeLimit = 0;
  };
  const std::vector<Case> cases = {
      {"missing target", {"--export=" + folder_ / "missing/x.csv", folder_ / "nowhere"}, 2},
      {"no target at all", {"--export=" + folder_ / "missing/x.csv"}, 2},
      {"a file of another kind", {"--export=" + folder_ / "missing/x.csv", root + "/a.zzq"}, 2},
      {"a device that takes nothing", {"--export=/dev/full", root}, 1},
      {"a file-size limit", {"--export=" + folder_ / "full/x.csv", root}, 1, 1024},
      {"a file-size limit, file types", {"--exportfiletypes=" + folder_ / "full/t.csv", root}, 1, 64},
      {"a pseudo file system", {"--export=" + folder_ / "proc.csv", "/proc"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = RunVeltrum(c.arguments, {.fileSize = c.fileSizeLimit});
    EXPECT_EQ(run.ExitCode, c.exitCode) << run.Errors;
    EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors;
    EXPECT_EQ(run.Errors.rfind("veltrum: ", 0), 0u) << run.Errors;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
  EXPECT_EQ(FilesIn(folder_ / "full"), std::vector<std::string>{});
  if (!root_user) {
    const Outcome run = RunVeltrum({"--export=" + folder_ / "locked/x.csv", root});
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;
    EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors;
    EXPECT_EQ(FilesIn(folder_ / "locked"), std::vector<std::string>{});
  }
  // A folder that cannot be made: its place is taken by a file.
  WriteFile(folder_ / "taken", "");
  const Outcome run = RunVeltrum({"--export=" + folder_ / "taken/x.csv", root});
  EXPECT_EQ(run.ExitCode, 1) << run.Errors;
  EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors;
  EXPECT_EQ(ReadFile(folder_ / "taken"), "");
}

// An export the user marked read-only is kept as it is, for root too: the run says
// why and ends with 1.
TEST_F(UnattendedProcess, AReadOnlyExportIsNotReplaced) {
  const std::string root = SmallTree();
  const std::string report = folder_ / "kept/report.csv";
  ::mkdir((folder_ / "kept").c_str(), 0755);
  WriteFile(report, "kept");
  ::chmod(report.c_str(), 0444);
  const Outcome run = RunVeltrum({"--export=" + report, root});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: Cannot replace " + report + ": the file is read-only\n");
  EXPECT_EQ(ReadFile(report), "kept");
  EXPECT_EQ(FilesIn(folder_ / "kept"), std::vector<std::string>{"report.csv"});
}

// A report whose copy into its hard-linked file was cut short (its writer killed once
// the whole content lay beside it) left that content there; the next export into that
// folder says where, succeeds, and removes nothing.
TEST_F(UnattendedProcess, AWholeCopyLeftBesideAnExportIsNamed) {
  const std::string root = SmallTree();
  ::mkdir((folder_ / "out").c_str(), 0755);
  WriteFile(folder_ / "out/cut.csv", "the last report");
  ASSERT_EQ(::link((folder_ / "out/cut.csv").c_str(), (folder_ / "out/second-name.csv").c_str()), 0);
  // The writer keeps its record where the program run below looks: under its home.
  const char* suiteFolder = std::getenv("XDG_STATE_HOME");
  const std::string suiteState = suiteFolder ? suiteFolder : "";
  setenv("XDG_STATE_HOME", (folder_ / "home/.local/state").c_str(), 1);
  const std::shared_ptr<void> restore(nullptr,
                                      [&suiteState](void*) { setenv("XDG_STATE_HOME", suiteState.c_str(), 1); });
  bool marked = false;
  const auto afterMarkingTheWholeCopy = [&marked](const veltrum::testing::SystemCall& call) {
    if (marked) return true;
    marked = call.number == SYS_renameat2;
    return false;
  };
  ASSERT_EQ(veltrum::testing::RunKilledAtStep(
                [this] { platform::ReplaceFileContents(folder_ / "out/cut.csv", "the whole report"); },
                afterMarkingTheWholeCopy, 1),
            veltrum::testing::StepOutcome::Killed);
  std::string whole;
  for (const std::string& name : FilesIn(folder_ / "out")) {
    if (name.starts_with(".veltrum-whole-")) whole = folder_ / ("out/" + name);
  }
  ASSERT_FALSE(whole.empty());
  const Outcome run = RunVeltrum({"--export=" + folder_ / "out/next.csv", root});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Errors, "veltrum: warning: The write of " + folder_ / "out/cut.csv" +
                            " was cut short; its whole new content is kept in " + whole + "\n");
  EXPECT_EQ(ReadFile(whole), "the whole report");
}

TEST_F(UnattendedProcess, HelpExtraArgumentsAndUnreadableImagesAreAnsweredPlainly) {
  // Help: on standard output, with or without other arguments, exit 0.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--HELP", "--export=" + folder_ / "no.csv", folder_.Path()}}) {
    const Outcome run = RunVeltrum(arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Errors, "");
    for (const char* part : {"Usage: veltrum", "--export=FILE", "--exportfiletypes=FILE", "--dumpmftfile=FILE",
                             "Exit codes", "TARGET"}) {
      EXPECT_NE(run.Output.find(part), std::string::npos) << part << " in\n" << run.Output;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no.csv"));

  // A second plain argument is an error with the usage line, and nothing is written.
  const std::string root = SmallTree();
  Outcome run = RunVeltrum({"--export=" + folder_ / "two.csv", root, root + "/sub"});
  EXPECT_EQ(run.ExitCode, 2) << run.Errors;
  EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors;
  EXPECT_NE(run.Errors.find("usage: veltrum"), std::string::npos) << run.Errors;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "two.csv"));

  // A successful run leaves the settings folder alone: no lock file, not even the folder.
  run = RunVeltrum({"--export=" + folder_ / "one.csv", root});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(FilesIn(folder_ / "config"), std::vector<std::string>{});

  // An image the user may not read: the reason, not "no scannable target".
  const std::string image = folder_ / "private.img";
  WriteFile(image, std::string(4096, '\0'));
  ::chmod(image.c_str(), 0600);
  if (::geteuid() != 0) ::chmod(image.c_str(), 0);
  run = RunVeltrum({"--export=" + folder_ / "img.csv", image}, {}, RunAs::Unprivileged);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors;
  EXPECT_EQ(run.Errors, "veltrum: " + image + ": Permission denied\n");
}

// Targets that cannot be read say why: a block device with no disk behind its driver
// or one the user may not read, a path longer than the system takes, and a misspelt
// switch, which must not open the window as if no export had been asked for.
TEST_F(UnattendedProcess, TargetsThatCannotBeReadSayWhy) {
  const std::string root = SmallTree();
  std::string longPath = root;
  while (longPath.size() <= PATH_MAX) longPath += "/.";
  Outcome run = RunVeltrum({"--export=" + folder_ / "long.csv", longPath});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Errors.find(": the path is too long (" + std::to_string(longPath.size()) + " bytes; the system reads "
                            "paths of up to " + std::to_string(PATH_MAX) + ")\n"),
            std::string::npos)
      << run.Errors;
  EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors;

  run = RunVeltrum({"--exprot=" + folder_ / "x.csv", root});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Errors,
            "veltrum: unknown switch \"--exprot\" (usage: veltrum --export=FILE.csv [SWITCHES] TARGET; see veltrum "
            "--help)\n");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x.csv"));

  // A device number of the experimental range: a node no driver answers.
  const std::string device = folder_ / "nodisk";
  if (::mknod(device.c_str(), S_IFBLK | 0600, makedev(250, 0)) != 0) return;  // no right to make device nodes
  run = RunVeltrum({"--export=" + folder_ / "dev.csv", device});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: " + device + ": Cannot scan \"" + device + "\": No such device or address\n");
  run = RunVeltrum({"--export=" + folder_ / "dev.csv", device}, {}, RunAs::Unprivileged);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Errors, "veltrum: " + device + ": Cannot scan \"" + device + "\": Permission denied\n");
}

// Folders the user may not read: the export is written with what could be read, ends
// with 1 as every partial export does, and standard error names every folder left out,
// one a line, below the warning that counts them.
TEST_F(UnattendedProcess, EveryFolderThatCouldNotBeReadIsNamedOnStandardError) {
  const std::string root = SmallTree();
  const std::vector<std::string> closed = {root + "/c1", root + "/c2", root + "/sub/c3", root + "/sub/c4"};
  for (const std::string& folder : closed) {
    ::mkdir(folder.c_str(), 0755);
    WriteFile(folder + "/x", "x");
    ::chmod(folder.c_str(), 0);
  }
  const std::string out = folder_ / "out";
  ::mkdir(out.c_str(), 0777);
  ::chmod(out.c_str(), 0777);
  const Outcome run = RunVeltrum({"--export=" + out + "/tree.csv", root}, {}, RunAs::Unprivileged);
  for (const std::string& folder : closed) ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors;
  EXPECT_TRUE(std::filesystem::exists(out + "/tree.csv"));
  EXPECT_NE(run.Errors.find("veltrum: warning: " + root + ": Could not read 4 folders; what they hold was left out: "),
            std::string::npos)
      << run.Errors;
  for (const std::string& folder : closed) {
    EXPECT_NE(run.Errors.find("veltrum: warning: " + root + ": could not read " + folder + "\n"), std::string::npos)
        << folder << " in\n" << run.Errors;
  }
  EXPECT_EQ(LineCount(run.Errors), 5) << run.Errors;
}

// A limit of open files: a scan that the walk's own parallelism holds back waits for its
// own descriptors and loses no folder; one that leaves too few to open a folder at all
// says that the limit cut it short, and ends with 1.
TEST_F(UnattendedProcess, ALimitOfOpenFilesSlowsTheScanOrIsNamed) {
  const std::string root = folder_ / "wide";
  std::string deep = root + "/deep";
  for (int level = 0; level < 12; ++level) deep += "/" + std::to_string(level);
  std::filesystem::create_directories(deep);
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 8; ++j) WriteFile(root + "/d" + std::to_string(i) + "/e" + std::to_string(j) + "/f", "x");
  }
  ASSERT_EQ(RunVeltrum({"--export=" + folder_ / "whole.csv", root}).ExitCode, 0);
  const std::string whole = ReadFile(folder_ / "whole.csv");
  enum class Expected { Whole, Told, WholeOrTold };
  struct Case {
    rlim_t openFiles;
    Expected outcome;
  };
  // Standard input, output and error, the program's own wake-up event and the root take
  // five. Writing the listing takes four at its peak (its folder, the temporary beside
  // the file, the work record and the records' folder): at 8 it depends on whether the
  // walk's last worker has closed its folder yet, and either outcome is sound.
  for (const Case c : {Case{5, Expected::Told}, Case{6, Expected::Told}, Case{8, Expected::WholeOrTold},
                       Case{9, Expected::Whole}, Case{12, Expected::Whole}, Case{16, Expected::Whole}}) {
    SCOPED_TRACE(c.openFiles);
    std::filesystem::remove(folder_ / "limited.csv");
    const Outcome run = RunVeltrum({"--export=" + folder_ / "limited.csv", root}, {.openFiles = c.openFiles});
    const bool readWhole = c.outcome == Expected::Whole || (c.outcome == Expected::WholeOrTold && run.ExitCode == 0);
    if (readWhole) {
      EXPECT_EQ(run.ExitCode, 0);
      EXPECT_EQ(LineCount(run.Errors), 0) << run.Errors.substr(0, 300);
      EXPECT_TRUE(ReadFile(folder_ / "limited.csv") == whole) << "rows left out";
    } else {
      EXPECT_EQ(run.ExitCode, 1);
      const QString told = QString::fromStdString(run.Errors);
      EXPECT_TRUE(told.contains(QLatin1String("too many open files"), Qt::CaseInsensitive)) << run.Errors.substr(0, 300);
    }
  }
}

#ifdef VELTRUM_FAILED_STARTS
// Under a limit the machine sets a thread may not start, and the C library may find no
// memory to register what a thread's own values need at its end (which it answers by
// ending the process). Each thread start a run makes fails in turn, the toolkit's too,
// and in another run no such registration can be made: every run writes the whole
// listing, or says why in one line and ends with 1; none ends by a signal.
TEST_F(UnattendedProcess, AThreadThatCannotStartOrRegisterItsValuesNeverAbortsTheRun) {
  const std::string root = SmallTree();
  const std::string out = folder_ / "out.csv";
  extraEnvironment_ = {{"LD_PRELOAD", VELTRUM_FAILED_STARTS}, {"VELTRUM_THREAD_STARTS_FILE", folder_ / "starts"}};
  ASSERT_EQ(RunVeltrum({"--export=" + out, root}).ExitCode, 0);
  const std::string whole = ReadFile(out);
  const int starts = LineCount(ReadFile(folder_ / "starts"));
  ASSERT_GT(starts, 0) << "the run starts threads of its own";
  const auto expectWholeOrTold = [&](const Outcome& run) {
    ASSERT_NE(run.ExitCode, -1) << "ended by a signal: " << run.Errors.substr(0, 300);
    if (run.ExitCode == 0) {
      EXPECT_EQ(ReadFile(out), whole);
      EXPECT_EQ(LineCount(run.Errors), 0) << run.Errors.substr(0, 300);
    } else {
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(LineCount(run.Errors), 1) << run.Errors.substr(0, 300);
    }
  };
  for (int failing = 1; failing <= starts; ++failing) {
    SCOPED_TRACE("thread start " + std::to_string(failing));
    std::filesystem::remove(out);
    extraEnvironment_ = {{"LD_PRELOAD", VELTRUM_FAILED_STARTS}, {"VELTRUM_FAIL_THREAD_START", std::to_string(failing)}};
    expectWholeOrTold(RunVeltrum({"--export=" + out, root}));
  }
  SCOPED_TRACE("no thread_local destructor registered");
  std::filesystem::remove(out);
  extraEnvironment_ = {{"LD_PRELOAD", VELTRUM_FAILED_STARTS}, {"VELTRUM_FAIL_TLS_DESTRUCTORS", "1"}};
  expectWholeOrTold(RunVeltrum({"--export=" + out, root}));
}
#endif

TEST_F(UnattendedProcess, DumpOfAnNtfsImageScansBackToTheSameTree) {
  const std::string image = veltrum::testing::SmallImage("unattended-process", {});
  const Outcome run =
      RunVeltrum({"--dumpmftfile=" + folder_ / "dumps/%d", "--export=" + folder_ / "not-written.csv", image});
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors, "");
  const std::vector<std::string> dumps = FilesIn(folder_ / "dumps");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].size(), 12u) << "yyyymmdd.mft: " << dumps[0];
  EXPECT_EQ(dumps[0].substr(8), ".mft");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "not-written.csv"));

  scan::TNTFS_FILES dump(scan::TDumpSource{folder_ / "dumps" + "/" + dumps[0]}, false);
  dump.ProcessMFTRecords(true);
  ASSERT_FALSE(dump.WasError) << dump.ErrorMEssage.English();
  dump.CalculateDirSizes(true);
  scan::TNTFS_FILES live(scan::TVolumeSource{image, u"/mnt/x", 0}, false);
  live.ProcessMFTRecords(true);
  live.CalculateDirSizes(true);
  EXPECT_EQ(veltrum::testing::EngineEntries(dump), veltrum::testing::EngineEntries(live));

  // A device or FIFO as the dump's name is refused; the ".mft" rule is for file names.
  const std::string fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/full"), fifo}) {
    SCOPED_TRACE(target);
    const Outcome refused = RunVeltrum({"--dumpmftfile=" + target, image});
    EXPECT_EQ(refused.ExitCode, 1) << refused.Errors;
    EXPECT_EQ(LineCount(refused.Errors), 1) << refused.Errors;
    EXPECT_NE(refused.Errors.find("Cannot create " + target + ": it is a "), std::string::npos) << refused.Errors;
    EXPECT_FALSE(std::filesystem::exists(target + ".mft"));
  }

  // The dump named as the target (lower-case ".mft") is scanned and exported.
  const Outcome again = RunVeltrum({"--export=" + folder_ / "dump.csv", folder_ / "dumps" + "/" + dumps[0]});
  ASSERT_EQ(again.ExitCode, 0) << again.Errors;
  EXPECT_NE(ReadFile(folder_ / "dump.csv").find("/alpha/beta/two.bin\""), std::string::npos);
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
