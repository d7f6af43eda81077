#include "platform/desktop/DesktopIntegration.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>

#include <cstdlib>
#include <filesystem>

#include "platform/DesktopEntry.h"
#include "platform/Process.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/QtTestSupport.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;

TEST(DesktopIntegration, TheExecLineGivesBackTheExecutableExactly) {
  for (const std::string executable :
       {"/usr/bin/veltrum", "/opt/my apps/velt\"rum", "/x/$(id)/`y`/a\\b", "/x/100%/v%f", "/x/new\nline"}) {
    const DesktopEntry entry = ParseDesktopEntry(IntegrationDesktopEntryText(executable));
    EXPECT_EQ(ExpandExecLine(entry, {"/data/d i r"}),
              (std::vector<std::vector<std::string>>{{executable, "/data/d i r"}}))
        << executable;
  }
}

TEST(DesktopIntegration, InstallsRewritesAndRemovesOnlyOurFiles) {
  testing::EnsureApplication();
  TempFolder temp;
  const std::string data = temp / "data";
  const DesktopIntegrationPaths paths = IntegrationPathsIn(data);
  testing::WriteText(data + "/applications/someone-else.desktop", "[Desktop Entry]\nName=Other\n");

  std::string error;
  ASSERT_TRUE(InstallDesktopIntegration(data, "/old place/veltrum", error)) << error;
  const DesktopEntry installed = ParseDesktopEntry(ReadText(paths.desktopEntry));
  EXPECT_EQ(installed.exec, "\"/old place/veltrum\" %f");
  EXPECT_EQ(installed.mimeTypes, (std::vector<std::string>{"inode/directory", kDumpMimeType}));
  EXPECT_NE(ReadText(paths.mimePackage).find("pattern=\"*.mft\" case-sensitive=\"false\""), std::string::npos);

  // The executable moved: the entry follows it.
  ASSERT_TRUE(InstallDesktopIntegration(data, "/new/veltrum", error)) << error;
  EXPECT_EQ(ParseDesktopEntry(ReadText(paths.desktopEntry)).exec, "\"/new/veltrum\" %f");

  ASSERT_TRUE(RemoveDesktopIntegration(data, error)) << error;
  EXPECT_FALSE(fs::exists(paths.desktopEntry));
  EXPECT_FALSE(fs::exists(paths.mimePackage));
  EXPECT_TRUE(fs::exists(data + "/applications/someone-else.desktop"));
  EXPECT_TRUE(RemoveDesktopIntegration(data, error));  // nothing left to remove is no failure
}

TEST(DesktopIntegration, AFileOfAnotherProgramIsNeverTouched) {
  TempFolder temp;
  const std::string data = temp / "data";
  const DesktopIntegrationPaths paths = IntegrationPathsIn(data);
  testing::WriteText(paths.desktopEntry, "[Desktop Entry]\nName=Not ours\n");
  std::string error;
  EXPECT_FALSE(InstallDesktopIntegration(data, "/usr/bin/veltrum", error));
  EXPECT_NE(error.find("not ours"), std::string::npos);
  EXPECT_EQ(ReadText(paths.desktopEntry), "[Desktop Entry]\nName=Not ours\n");
  EXPECT_TRUE(RemoveDesktopIntegration(data, error));
  EXPECT_EQ(ReadText(paths.desktopEntry), "[Desktop Entry]\nName=Not ours\n");
}

TEST(DesktopIntegration, AFolderThatCannotBeWrittenFails) {
  TempFolder temp;
  testing::WriteText(temp / "data", "a file where the data folder should be");
  std::string error;
  EXPECT_FALSE(InstallDesktopIntegration(temp / "data", "/usr/bin/veltrum", error));
  EXPECT_FALSE(error.empty());
}

TEST(DesktopIntegration, TheProgramRegistersItsOwnExecutableUnderTheDataFolder) {
  testing::EnsureApplication();
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  std::string error;
  ASSERT_TRUE(RegisterExplorerMenu(true, error)) << error;
  const std::string entry = IntegrationPathsIn(temp / "data").desktopEntry;
  EXPECT_EQ(*SplitExecLine(ParseDesktopEntry(ReadText(entry)).exec),
            (std::vector<std::string>{ExecutablePath(), "%f"}));
  ASSERT_TRUE(RegisterExplorerMenu(false, error)) << error;
  EXPECT_FALSE(fs::exists(entry));
}

// Run on its own (ctest runs each test in a fresh process), since the MIME database
// reads its folders once.
TEST(DesktopIntegration, TheMimeDatabaseRecognisesDumpsAfterInstalling) {
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  std::string error;
  ASSERT_TRUE(InstallDesktopIntegration(temp / "data", "/usr/bin/veltrum", error)) << error;
  testing::EnsureApplication();
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QStringLiteral("/somewhere/X.MFT"), QMimeDatabase::MatchExtension);
  EXPECT_EQ(type.name().toStdString(), kDumpMimeType);
}

}  // namespace
}  // namespace veltrum::platform
