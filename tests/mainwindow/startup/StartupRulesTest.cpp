// The start-up rules without a window: switch values, the settings file's place, the
// one-shot verbs, the early settings read, elevation and the restart's argument vector.
#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <optional>

#include "mainwindow/program/ProgramEntry.h"
#include "mainwindow/program/SettingsLocation.h"
#include "mainwindow/program/WindowNeeds.h"
#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/StartupValues.h"
#include "platform/Elevation.h"
#include "platform/ProcessLimits.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow {
namespace {

using veltrum::testing::ReadFile;
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;

scan::CommandLineSwitches Switches(std::vector<std::string> arguments) {
  return scan::CommandLineSwitches(std::move(arguments));
}

exports::TExportSwitches Read(std::vector<std::string> arguments) {
  return exports::ReadExportSwitches(Switches(std::move(arguments)));
}

TEST(SwitchValues, DefaultsAndConversions) {
  const exports::TExportSwitches defaults = exports::ReadExportSwitches(Switches({}));
  EXPECT_TRUE(defaults.ExportFolders);
  EXPECT_TRUE(defaults.ExportFiles);
  EXPECT_EQ(defaults.SortBy, 0);
  EXPECT_EQ(defaults.SortByFileTypes, 1);
  EXPECT_FALSE(defaults.ExportPercentOfParent);
  EXPECT_FALSE(defaults.CommandLineMode());

  const exports::TExportSwitches values = exports::ReadExportSwitches(
      Switches({"/home/x", "--exportfolders=0", "--exportfiles=no", "--sortby=x", "--sortbyfiletypes=y",
                "--exportmftrecno=abc", "--exportalldates=2", "--exportpercentofparent", "--exportmaxdepth=-3",
                "--EXPORT=out.csv", "--filter=a=b"}));
  EXPECT_FALSE(values.ExportFolders);
  EXPECT_TRUE(values.ExportFiles);  // only exactly "0" switches it off
  EXPECT_EQ(values.SortBy, 0);
  EXPECT_EQ(values.SortByFileTypes, 1);
  EXPECT_FALSE(values.ExportMftRecNo);
  EXPECT_TRUE(values.ExportAllDates);
  EXPECT_TRUE(values.ExportPercentOfParent);
  EXPECT_EQ(values.ExportMaxDepth, -3);
  EXPECT_EQ(values.Export, "out.csv");
  EXPECT_EQ(values.Filter, "a=b");
}

TEST(SwitchValues, ExportOrDumpMakesCommandLineMode) {
  for (const char* argument : {"--export=a.csv", "--exportfiletypes=t.csv", "--dumpmftfile=d.mft"}) {
    EXPECT_TRUE(exports::ReadExportSwitches(Switches({argument})).CommandLineMode()) << argument;
  }
  EXPECT_FALSE(exports::ReadExportSwitches(Switches({"--export="})).CommandLineMode());
  EXPECT_FALSE(exports::ReadExportSwitches(Switches({"--filter=x", "/export=a.csv"})).CommandLineMode());
}

TEST(SettingsLocation, InstalledUnderASystemPrefixElseBesideTheExecutable) {
  struct Case {
    const char* executable;
    const char* fileName;
  };
  const Case cases[] = {
      {"/usr/bin/veltrum", "/cfg/Veltrum3/Veltrum3.ini"},
      {"/opt/veltrum/bin/veltrum", "/cfg/Veltrum3/Veltrum3.ini"},
      {"/usr/local/bin/veltrum", "/cfg/Veltrum3/Veltrum3.ini"},
      {"/home/x/usr/bin/veltrum", "/home/x/usr/bin/Veltrum3.ini"},
      {"/usrx/veltrum", "/usrx/Veltrum3.ini"},
      {"/home/x/Apps/veltrum", "/home/x/Apps/Veltrum3.ini"},
      {"/veltrum", "/Veltrum3.ini"},
  };
  for (const Case& c : cases) {
    const TSettingsLocation location =
        SettingsFileLocation(c.executable, "/cfg", SystemPrefixes(), [](const std::string&) { return true; });
    EXPECT_EQ(location.FileName, c.fileName) << c.executable;
    EXPECT_TRUE(location.UnwritableFolder.empty()) << c.executable;
    EXPECT_EQ(location.Portable, !std::string_view(c.fileName).starts_with("/cfg/")) << c.executable;
  }
}

// Settings beside an executable in a folder the user cannot write (another user's
// build folder) would be lost at every save: they go to the user's folder, and the
// location tells why. An installed copy never asks about its folder.
TEST(SettingsLocation, AFolderThatCannotBeWrittenSendsThemToTheUsersFolder) {
  std::vector<std::string> asked;
  const auto readOnly = [&asked](const std::string& folder) {
    asked.push_back(folder);
    return false;
  };
  const TSettingsLocation build = SettingsFileLocation("/home/other/build/veltrum", "/cfg", SystemPrefixes(), readOnly);
  EXPECT_EQ(build.FileName, "/cfg/Veltrum3/Veltrum3.ini");
  EXPECT_EQ(build.UnwritableFolder, "/home/other/build");
  EXPECT_FALSE(build.Portable);  // the settings lie in the user's folder
  const TSettingsLocation installed = SettingsFileLocation("/usr/bin/veltrum", "/cfg", SystemPrefixes(), readOnly);
  EXPECT_TRUE(installed.UnwritableFolder.empty());
  EXPECT_EQ(asked, std::vector<std::string>{"/home/other/build"});
}

TEST(OneShotVerbs, FirstArgumentOnlyAnyCase) {
  EXPECT_EQ(OneShotVerbOf(Switches({"-UnInstall"})).Verb, TOneShotVerb::Uninstall);
  EXPECT_EQ(OneShotVerbOf(Switches({"/home", "-uninstall"})).Verb, TOneShotVerb::None);
  const TOneShot set = OneShotVerbOf(Switches({"-SETLANGUAGE", "pt_BR"}));
  EXPECT_EQ(set.Verb, TOneShotVerb::SetLanguage);
  EXPECT_EQ(set.Language, "pt_BR");
  EXPECT_EQ(OneShotVerbOf(Switches({"-setlanguage"})).Verb, TOneShotVerb::None);
  EXPECT_EQ(OneShotVerbOf(Switches({"-setlanguage", ""})).Verb, TOneShotVerb::None);
}

class TempIni : public ::testing::Test {
 protected:
  std::string Ini() const { return folder_ / "Veltrum3.ini"; }
  void Write(const std::string& text) const { WriteFile(Ini(), text); }
  TempFolder folder_;
};

TEST_F(TempIni, EarlySettingsReadTheWishExactlyAndStoreTheLanguage) {
  const std::optional<TEarlySettings> missing = ReadEarlySettings(Ini(), QStringLiteral("de"), "");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->RunAsAdmin, "FALSE");
  EXPECT_EQ(missing->Language, QStringLiteral("de"));

  Write("[frmVeltrumMain]\nactRunAsAdmin_Checked=True\nlanguage=fr\n");
  const std::optional<TEarlySettings> stored = ReadEarlySettings(Ini(), QStringLiteral("de"), "pt_BR");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(WantsElevation({stored->RunAsAdmin, false, false, false}));  // "True" is not "TRUE"
  EXPECT_EQ(stored->Language, QStringLiteral("pt_BR"));
  EXPECT_NE(ReadFile(Ini()).find("language=pt_BR"), std::string::npos);
}

TEST_F(TempIni, AStoredLanguageThatCannotBeWrittenFails) {
  // As in the window, a missing folder is made; one whose place a file takes cannot be.
  WriteFile(folder_ / "taken", "x");
  platform::TMessageText failure;
  EXPECT_FALSE(ReadEarlySettings(folder_ / "taken/Veltrum3.ini", QStringLiteral("en"), "de", &failure));
  EXPECT_FALSE(failure.Empty());
  EXPECT_TRUE(ReadEarlySettings(folder_ / "missing/Veltrum3.ini", QStringLiteral("en"), "de"));
}

// A settings file that holds no settings: a start only reads it (defaults, nothing
// written, the window's store tells); storing a language keeps it aside, stores the
// language all the same and says so.
TEST_F(TempIni, AFileThatHoldsNoSettingsIsKeptAsideOnlyToStoreALanguage) {
  const std::string zeros(64, '\0');
  Write(zeros);
  const std::optional<TEarlySettings> read = ReadEarlySettings(Ini(), QStringLiteral("de"), "");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Language, QStringLiteral("de"));
  EXPECT_TRUE(read->Notes.empty());
  EXPECT_EQ(ReadFile(Ini()), zeros);
  EXPECT_FALSE(std::ifstream(Ini() + ".unreadable").good());

  platform::TMessageText failure;
  const std::optional<TEarlySettings> stored = ReadEarlySettings(Ini(), QStringLiteral("de"), "fr", &failure);
  ASSERT_TRUE(stored) << failure.English();
  EXPECT_EQ(stored->Language, QStringLiteral("fr"));
  ASSERT_EQ(stored->Notes.size(), 1u);
  EXPECT_NE(stored->Notes[0].English().find(Ini() + ".unreadable"), std::string::npos) << stored->Notes[0].English();
  EXPECT_EQ(ReadFile(Ini() + ".unreadable"), zeros);
  EXPECT_NE(ReadFile(Ini()).find("language=fr"), std::string::npos);
}

// What the machine leaves decides whether the window starts, and with how many painter
// threads: the toolkit's two, the window's own, the scan's listing threads and one
// painter at least; descriptors for a session, or at least for a message box.
TEST(WindowNeeds, TheWindowStartsOnlyWithRoomForItsThreadsAndFiles) {
  constexpr unsigned kListing = 7, kPainters = 8;
  const unsigned least = kToolkitThreads + kWindowThreads + kListing + 1;
  struct Case {
    unsigned threads;
    std::size_t descriptors;
    bool window, message;
    unsigned painters;
    const char* told;
  };
  for (const Case& c : {Case{0, 1000, false, false, 0, "threads"}, Case{2, 1000, false, true, 0, "threads"},
                        Case{least - 1, 1000, false, true, 0, "threads"}, Case{least, 1000, true, true, 1, ""},
                        Case{least + 3, 1000, true, true, 4, ""}, Case{100, 1000, true, true, kPainters, ""},
                        Case{100, 20, false, false, 0, "files"}, Case{100, 40, false, true, 0, "files"}}) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.descriptors) + " descriptors");
    const TWindowStart start = JudgeWindowStart({c.threads, c.descriptors}, kListing, kPainters);
    EXPECT_EQ(start.WindowFits, c.window);
    EXPECT_EQ(start.MessageFits, c.message);
    EXPECT_EQ(start.PainterThreads, c.painters);
    EXPECT_TRUE(*c.told == '\0' ? start.Shortage.isEmpty() : start.Shortage.contains(QLatin1String(c.told)))
        << start.Shortage.toStdString();
  }
  // The limit that let too few threads start is the one named.
  for (const auto& [limit, named] : {std::pair{platform::ThreadLimit::Processes, "(ulimit -u)"},
                                     std::pair{platform::ThreadLimit::AddressSpace, "(ulimit -v)"},
                                     std::pair{platform::ThreadLimit::Memory, "memory for too few threads"}}) {
    const QString shortage = JudgeWindowStart({2, 1000, limit}, kListing, kPainters).Shortage;
    EXPECT_TRUE(shortage.contains(QLatin1String(named))) << shortage.toStdString();
  }
  EXPECT_EQ(ThreadsWanted(kListing, kPainters), least - 1 + kPainters);
  EXPECT_EQ(platform::ThreadsStartable(3).startable, 3u) << "measured by starting them";
}

// An address space too small for the toolkit and a stack for each thread the window
// needs is named (ulimit -v), where the threads that cannot map their stacks would be
// taken for the process limit; room for fewer painters than ideal leaves fewer.
TEST(WindowNeeds, AShortAddressSpaceIsNamedAndLeavesFewerPainters) {
  constexpr unsigned kListing = 7, kPainters = 8;
  constexpr std::size_t kStack = std::size_t(8) << 20;
  const unsigned least = kToolkitThreads + kWindowThreads + kListing + 1;
  struct Case {
    std::size_t left;
    bool window, message;
    unsigned painters;
    const char* told;
  };
  for (const Case& c : {Case{0, false, false, 0, "0 MiB of address space are left, 256 MiB are needed (ulimit -v)"},
                        Case{kMessageAddressSpace, false, true, 0, "(ulimit -v)"},
                        Case{kToolkitAddressSpace + (least - 1) * kStack, false, true, 0, "(ulimit -v)"},
                        Case{kToolkitAddressSpace + least * kStack, true, true, 1, ""},
                        Case{kToolkitAddressSpace + (least + 3) * kStack, true, true, 4, ""},
                        Case{SIZE_MAX, true, true, kPainters, ""}}) {
    SCOPED_TRACE(std::to_string(c.left >> 20) + " MiB left");
    const TWindowStart start =
        JudgeWindowStart({100, 1000, platform::ThreadLimit::None, c.left, kStack}, kListing, kPainters);
    EXPECT_EQ(start.WindowFits, c.window);
    EXPECT_EQ(start.MessageFits, c.message);
    EXPECT_EQ(start.PainterThreads, c.painters);
    EXPECT_TRUE(*c.told == '\0' ? start.Shortage.isEmpty() : start.Shortage.contains(QLatin1String(c.told)))
        << start.Shortage.toStdString();
  }
}

TEST(Elevation, WishMatrix) {
  struct Case {
    const char* setting;
    bool commandLine;
    bool dump;
    const char* admin;
    bool wanted;
  };
  const Case cases[] = {
      {"FALSE", false, false, "", false}, {"TRUE", false, false, "", true},   {"True", false, false, "", false},
      {"TRUE", true, false, "", false},   {"FALSE", true, true, "", true},    {"FALSE", false, false, "1", true},
      {"FALSE", true, false, "1", true},  {"FALSE", false, false, "yes", false},
  };
  for (const Case& c : cases) {
    const bool admin = Read({std::string("--admin=") + c.admin}).Admin;
    EXPECT_EQ(WantsElevation({c.setting, c.commandLine, c.dump, admin}), c.wanted)
        << c.setting << " " << c.commandLine << " " << c.dump << " " << c.admin;
  }
}

class FakeElevation : public platform::ElevationService {
 public:
  bool CanReadRawVolumes() override { return canRead; }
  std::optional<int> RunElevated(const std::string& executable, const std::vector<std::string>& arguments) override {
    this->executable = executable;
    this->arguments = arguments;
    return answer;
  }
  bool canRead = false;
  std::optional<int> answer;
  std::string executable;
  std::vector<std::string> arguments;
};

class ElevationService : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetElevation(&fake_); }
  void TearDown() override { platform::SetElevation(nullptr); }
  FakeElevation fake_;
};

TEST_F(ElevationService, RunningAsCountsOnlyWhenTheSwitchIsChecked) {
  EXPECT_FALSE(IsRunningAsAdmin(true, Read({})));
  EXPECT_TRUE(IsRunningAsAdmin(true, Read({"--runningas"})));
  EXPECT_FALSE(IsRunningAsAdmin(false, Read({"--runningas"})));
  EXPECT_FALSE(IsRunningAsAdmin(true, Read({"--runningas=yes"})));
  fake_.canRead = true;
  EXPECT_TRUE(IsRunningAsAdmin(false, Read({})));
}

TEST_F(ElevationService, RestartPassesAnArgumentVectorAndARefusalKeepsUsRunning) {
  EXPECT_EQ(RestartArguments("/home/x y", {"--export=a b.csv", "--debug"}, {"/mnt/b=/home/x"}, {}),
            (std::vector<std::string>{"/home/x y", "--export=a b.csv", "--debug", "--runningas",
                                      "--substlist=/mnt/b=/home/x"}));
  EXPECT_EQ(RestartArguments("", {}, {}, {"/net=srv:/e", "/n2=//h/s"}),
            (std::vector<std::string>{"--runningas", "--networklist=/net=srv:/e*/n2=//h/s"}));
  fake_.answer = std::nullopt;
  EXPECT_FALSE(RestartElevated("/data", {"--debug"}));
  ASSERT_FALSE(fake_.arguments.empty());
  EXPECT_EQ(fake_.arguments.front(), "/data");
  EXPECT_NE(std::find(fake_.arguments.begin(), fake_.arguments.end(), "--debug"), fake_.arguments.end());
  EXPECT_NE(std::find(fake_.arguments.begin(), fake_.arguments.end(), "--runningas"), fake_.arguments.end());
  EXPECT_FALSE(fake_.executable.empty());
  fake_.answer = 0;
  EXPECT_EQ(RestartElevated("", {}), 0);
}

TEST(Elevation, PkexecCarriesTheDisplayThroughEnv) {
  EXPECT_EQ(platform::PkexecArguments("/opt/v/veltrum", {"/x", "--runningas"}, {"DISPLAY=:0"}),
            (std::vector<std::string>{"pkexec", "/usr/bin/env", "DISPLAY=:0", "/opt/v/veltrum", "/x", "--runningas"}));
  EXPECT_EQ(platform::PkexecArguments("/v", {}, {}), (std::vector<std::string>{"pkexec", "/v"}));
  EXPECT_FALSE(platform::RunAndWait({"/nonexistent/program"}));
  EXPECT_EQ(platform::RunAndWait({"sh", "-c", "exit 3"}), 3);
}

}  // namespace
}  // namespace veltrum::mainwindow
