#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/desktop/DesktopApplications.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/desktop/SystemLauncher.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/QtTestSupport.h"

namespace veltrum::platform {
namespace {

using testing::TempFolder;
using testing::WaitForRecording;
using testing::WriteFile;

// A desktop entry for text files whose program records its argument vector, made the
// default for text/plain in a temporary XDG configuration.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    setenv("XDG_CONFIG_HOME", (temp_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (temp_ / "no-config").c_str(), 1);
    setenv("XDG_DATA_HOME", (temp_ / "data").c_str(), 1);
    recorder_ = testing::WriteRecordingProgram(temp_ / "bin/rec.sh", temp_ / "argv");
    WriteFile(temp_ / "data/applications/rec.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/plain;\nExec=" +
                  QuoteExecArgument(recorder_) + " --files %F\n");
    WriteFile(temp_ / "config/mimeapps.list", "[Default Applications]\ntext/plain=rec.desktop\n");
  }

  TempFolder temp_;
  std::string recorder_;
};

TEST_F(LaunchTest, AwkwardNamesReachTheApplicationAsSingleArguments) {
  std::vector<std::string> files;
  for (const char* name : {"a b.txt", "it's \"q\".txt", "$(touch pwned).txt", "`id` ; x.txt"}) {
    files.push_back(temp_ / ("work/" + std::string(name)));
    WriteFile(files.back(), "plain text\n");
  }
  const MimeAppsIndex index(XdgFoldersFromEnvironment());
  const std::vector<DesktopEntry> applications = ApplicationsForItems(files, index);
  ASSERT_FALSE(applications.empty());
  ASSERT_EQ(applications.front().id, "rec.desktop");

  SystemLauncher launcher(QDBusConnection(QStringLiteral("none")), "x-terminal-emulator");
  ASSERT_TRUE(LaunchApplication(applications.front(), files, launcher));
  std::vector<std::string> expected{"--files"};
  expected.insert(expected.end(), files.begin(), files.end());
  const std::vector<std::string> recorded = WaitForRecording(temp_ / "argv");
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(std::vector<std::string>(recorded.begin() + 1, recorded.end()), expected);
  EXPECT_FALSE(std::filesystem::exists(temp_ / "work/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(LaunchTest, ItemsOfTypesNoApplicationSharesOfferNone) {
  WriteFile(temp_ / "work/a.txt", "plain\n");
  std::filesystem::create_directories(temp_ / "work/folder");
  const MimeAppsIndex index(XdgFoldersFromEnvironment());
  EXPECT_EQ(MimeTypeOfItem(temp_ / "work/folder"), "inode/directory");
  for (const DesktopEntry& application : ApplicationsForItems({temp_ / "work/a.txt", temp_ / "work/folder"}, index)) {
    EXPECT_NE(application.id, "rec.desktop");
  }
}

// The manual is shown when the desktop's opener has something to hand it to: an
// application for its type, else a web browser on the PATH. Without either, nothing
// would open, so the program can say so instead.
TEST_F(LaunchTest, ADocumentViewerIsAnApplicationForItsTypeOrABrowser) {
  const std::string manual = temp_ / "work/manual.html";
  WriteFile(manual, "<!DOCTYPE html><html><body>manual</body></html>\n");
  const std::string searched = std::getenv("PATH") ? std::getenv("PATH") : "";
  const std::string dataFolders = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
  setenv("PATH", (temp_ / "bin").c_str(), 1);
  // The system's MIME types, but none of its applications.
  std::filesystem::create_directories(temp_ / "share");
  std::filesystem::create_directory_symlink("/usr/share/mime", temp_ / "share/mime");
  setenv("XDG_DATA_DIRS", (temp_ / "share").c_str(), 1);
  unsetenv("BROWSER");
  SystemLauncher launcher(QDBusConnection(QStringLiteral("none")), "x-terminal-emulator");
  EXPECT_FALSE(launcher.HasDocumentViewer(manual)) << "neither an application nor a browser";
  testing::WriteRecordingProgram(temp_ / "bin/x-www-browser", temp_ / "browser");
  EXPECT_TRUE(launcher.HasDocumentViewer(manual)) << "the browser the opener falls back to";
  std::filesystem::remove(temp_ / "bin/x-www-browser");
  WriteFile(temp_ / "data/applications/viewer.desktop",
            "[Desktop Entry]\nType=Application\nName=Viewer\nMimeType=text/html;\nExec=viewer %U\n");
  EXPECT_TRUE(launcher.HasDocumentViewer(manual)) << "an application for the type";
  setenv("PATH", searched.c_str(), 1);
  setenv("XDG_DATA_DIRS", dataFolders.c_str(), 1);
}

TEST_F(LaunchTest, TheTerminalStartsInTheFolder) {
  const std::string folder = temp_ / "work/it's a \"folder\"";
  std::filesystem::create_directories(folder);
  const std::string terminal = testing::WriteRecordingProgram(temp_ / "bin/term.sh", temp_ / "terminal");
  SystemLauncher launcher(QDBusConnection(QStringLiteral("none")), terminal);
  EXPECT_TRUE(launcher.HasTerminal());
  ASSERT_TRUE(launcher.OpenTerminal(folder));
  EXPECT_EQ(WaitForRecording(temp_ / "terminal"), (std::vector<std::string>{folder}));
}

TEST_F(LaunchTest, AProgramThatCannotStartIsReported) {
  SystemLauncher launcher(QDBusConnection(QStringLiteral("none")), temp_ / "no-such-terminal");
  EXPECT_FALSE(launcher.HasTerminal());  // known before the command is chosen
  EXPECT_FALSE(launcher.OpenTerminal(temp_.Path()));
  EXPECT_FALSE(launcher.StartProgram({}, {}));
}

}  // namespace
}  // namespace veltrum::platform
