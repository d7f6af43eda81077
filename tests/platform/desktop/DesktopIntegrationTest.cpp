#include "platform/desktop/DesktopIntegration.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/DesktopEntry.h"
#include "platform/Process.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/QtTestSupport.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;

const std::string kAwkwardExecutables[] = {"/usr/bin/veltrum", "/opt/my apps/velt\"rum", "/x/$(id)/`y`/a\\b",
                                           "/x/100%/v%f", "/x/new\nline", "/x/it's"};

// Runs a desktop tool with the XDG folders of `temp` only (no desktop environment
// named, so xdg-mime takes its generic way); its standard output, or a note on failure.
std::string RunTool(const QString& tool, const QStringList& arguments, const TempFolder& temp, int* exitCode = nullptr) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) return "(" + tool.toStdString() + " is not installed)";
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("HOME"), QString::fromStdString(temp.Path()));
  for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_DATA_DIRS", "system"},
                                     {"XDG_CONFIG_HOME", "config"}, {"XDG_CONFIG_DIRS", "xdg"}}) {
    environment.insert(QString::fromLatin1(name), QString::fromStdString(temp / folder));
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(30000)) return "(" + tool.toStdString() + " did not finish)";
  if (exitCode != nullptr) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed().toStdString();
}

TEST(DesktopIntegration, TheExecLineGivesBackTheExecutableExactly) {
  for (const std::string& executable : kAwkwardExecutables) {
    const DesktopEntry entry = ParseDesktopEntry(IntegrationDesktopEntryText(executable));
    EXPECT_EQ(ExpandExecLine(entry, {"/data/d i r"}),
              (std::vector<std::vector<std::string>>{{executable, "/data/d i r"}}))
        << executable;
  }
  // Quotes only where the rules ask for them, so simple readers run a plain path too.
  EXPECT_EQ(ParseDesktopEntry(IntegrationDesktopEntryText("/usr/bin/veltrum")).exec, "/usr/bin/veltrum %f");
}

// The entry passes desktop-file-validate whatever the executable's name, and never
// makes Veltrum the handler of folders: xdg-mime still knows no default for them, while
// dumps open in Veltrum. Folders get the file managers' action instead.
TEST(DesktopIntegration, TheEntryIsValidAndNeverTakesOverFolders) {
  testing::EnsureApplication();
  TempFolder temp;
  for (const std::string& executable : kAwkwardExecutables) {
    const std::string file = temp / "check/veltrum.desktop";
    testing::WriteFile(file, IntegrationDesktopEntryText(executable, {"applications", "mime"}));
    int exitCode = -1;
    EXPECT_EQ(RunTool(QStringLiteral("desktop-file-validate"), {QString::fromStdString(file)}, temp, &exitCode), "")
        << executable;
    EXPECT_EQ(exitCode, 0) << executable;
  }
  TMessageText error;
  ASSERT_TRUE(InstallDesktopIntegration(temp / "data", "/opt/veltrum/veltrum", error)) << error.English();
  EXPECT_EQ(RunTool(QStringLiteral("xdg-mime"), {"query", "default", "inode/directory"}, temp), "");
  EXPECT_EQ(RunTool(QStringLiteral("xdg-mime"), {"query", "default", kDumpMimeType}, temp), "veltrum.desktop");
  const std::string action = testing::ReadFile(IntegrationPathsIn(temp / "data").folderAction);
  EXPECT_NE(action.find("Name=Scan with Veltrum\n"), std::string::npos);
  EXPECT_NE(action.find("MimeTypes=inode/directory;\n"), std::string::npos);
  EXPECT_NE(action.find("Exec=/opt/veltrum/veltrum %f\n"), std::string::npos);
}

// Every file below a folder with its contents, to compare a folder before and after.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(item.path(), folder).string();
    files[relative] = item.is_directory() ? std::string("(folder)") : ReadFile(item.path().string());
  }
  return files;
}

// Switching the option off takes away exactly what switching it on wrote: our files,
// and the folders, MIME database and cache made for them, nothing of the user's.
TEST(DesktopIntegration, RemovingTakesAwayExactlyWhatInstallingWrote) {
  testing::EnsureApplication();
  // A user without any of these folders yet.
  TempFolder fresh;
  TMessageText error;
  ASSERT_TRUE(InstallDesktopIntegration(fresh / "data", "/usr/bin/veltrum", error)) << error.English();
  ASSERT_TRUE(InstallDesktopIntegration(fresh / "data", "/usr/bin/veltrum", error)) << error.English();  // the next start
  EXPECT_TRUE(fs::exists(fresh / "data/mime/mime.cache"));
  ASSERT_TRUE(RemoveDesktopIntegration(fresh / "data", error)) << error.English();
  EXPECT_FALSE(fs::exists(fresh / "data")) << testing::ReadFile(fresh / "data/applications/mimeinfo.cache");

  // A user with entries, a MIME package and the caches of their own.
  TempFolder used;
  const std::string data = used / "data";
  testing::WriteFile(data + "/applications/editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\nMimeType=text/x-notes;\n");
  testing::WriteFile(data + "/mime/packages/notes.xml",
                     "<?xml version=\"1.0\"?>\n<mime-info "
                     "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n<mime-type "
                     "type=\"text/x-notes\"><glob pattern=\"*.notes\"/></mime-type>\n</mime-info>\n");
  testing::WriteFile(data + "/file-manager/actions/other.desktop", "[Desktop Entry]\nType=Action\nName=Other\n");
  RunTool(QStringLiteral("update-mime-database"), {QString::fromStdString(data + "/mime")}, used);
  RunTool(QStringLiteral("update-desktop-database"), {QString::fromStdString(data + "/applications")}, used);
  const auto before = Snapshot(data);
  ASSERT_TRUE(before.contains("applications/mimeinfo.cache"));
  ASSERT_TRUE(InstallDesktopIntegration(data, "/usr/bin/veltrum", error)) << error.English();
  EXPECT_NE(Snapshot(data), before);
  ASSERT_TRUE(RemoveDesktopIntegration(data, error)) << error.English();
  EXPECT_EQ(Snapshot(data), before);
}

TEST(DesktopIntegration, InstallsRewritesAndRemovesOnlyOurFiles) {
  testing::EnsureApplication();
  TempFolder temp;
  const std::string data = temp / "data";
  const DesktopIntegrationPaths paths = IntegrationPathsIn(data);
  testing::WriteFile(data + "/applications/someone-else.desktop", "[Desktop Entry]\nName=Other\n");

  TMessageText error;
  ASSERT_TRUE(InstallDesktopIntegration(data, "/old place/veltrum", error)) << error.English();
  const DesktopEntry installed = ParseDesktopEntry(ReadFile(paths.desktopEntry));
  EXPECT_EQ(installed.exec, "\"/old place/veltrum\" %f");
  EXPECT_EQ(installed.mimeTypes, (std::vector<std::string>{kDumpMimeType}));
  EXPECT_NE(ReadFile(paths.mimePackage).find("pattern=\"*.mft\" case-sensitive=\"false\""), std::string::npos);

  // The executable moved: the entry follows it.
  ASSERT_TRUE(InstallDesktopIntegration(data, "/new/veltrum", error)) << error.English();
  EXPECT_EQ(ParseDesktopEntry(ReadFile(paths.desktopEntry)).exec, "/new/veltrum %f");

  ASSERT_TRUE(RemoveDesktopIntegration(data, error)) << error.English();
  EXPECT_FALSE(fs::exists(paths.desktopEntry));
  EXPECT_FALSE(fs::exists(paths.mimePackage));
  EXPECT_FALSE(fs::exists(paths.folderAction));
  EXPECT_TRUE(fs::exists(data + "/applications/someone-else.desktop"));
  EXPECT_TRUE(RemoveDesktopIntegration(data, error));  // nothing left to remove is no failure
}

TEST(DesktopIntegration, AFileOfAnotherProgramIsNeverTouched) {
  TempFolder temp;
  const std::string data = temp / "data";
  const DesktopIntegrationPaths paths = IntegrationPathsIn(data);
  testing::WriteFile(paths.desktopEntry, "[Desktop Entry]\nName=Not ours\n");
  TMessageText error;
  EXPECT_FALSE(InstallDesktopIntegration(data, "/usr/bin/veltrum", error));
  EXPECT_NE(error.English().find("not ours"), std::string::npos);
  EXPECT_EQ(ReadFile(paths.desktopEntry), "[Desktop Entry]\nName=Not ours\n");
  EXPECT_TRUE(RemoveDesktopIntegration(data, error));
  EXPECT_EQ(ReadFile(paths.desktopEntry), "[Desktop Entry]\nName=Not ours\n");
}

TEST(DesktopIntegration, AFolderThatCannotBeWrittenFails) {
  TempFolder temp;
  testing::WriteFile(temp / "data", "a file where the data folder should be");
  TMessageText error;
  EXPECT_FALSE(InstallDesktopIntegration(temp / "data", "/usr/bin/veltrum", error));
  EXPECT_FALSE(error.Empty());
}

TEST(DesktopIntegration, TheProgramRegistersItsOwnExecutableUnderTheDataFolder) {
  testing::EnsureApplication();
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  TMessageText error;
  ASSERT_TRUE(RegisterExplorerMenu(true, error)) << error.English();
  const std::string entry = IntegrationPathsIn(temp / "data").desktopEntry;
  EXPECT_EQ(*SplitExecLine(ParseDesktopEntry(ReadFile(entry)).exec),
            (std::vector<std::string>{ExecutablePath(), "%f"}));
  ASSERT_TRUE(RegisterExplorerMenu(false, error)) << error.English();
  EXPECT_FALSE(fs::exists(entry));
}

// Run on its own (ctest runs each test in a fresh process), since the MIME database
// reads its folders once.
TEST(DesktopIntegration, TheMimeDatabaseRecognisesDumpsAfterInstalling) {
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  TMessageText error;
  ASSERT_TRUE(InstallDesktopIntegration(temp / "data", "/usr/bin/veltrum", error)) << error.English();
  testing::EnsureApplication();
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QStringLiteral("/somewhere/X.MFT"), QMimeDatabase::MatchExtension);
  EXPECT_EQ(type.name().toStdString(), kDumpMimeType);
}

}  // namespace
}  // namespace veltrum::platform
