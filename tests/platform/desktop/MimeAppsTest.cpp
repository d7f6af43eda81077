#include "platform/MimeApps.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::platform {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using Ids = std::vector<std::string>;

TEST(MimeApps, ParsesTheThreeGroups) {
  const MimeAppsList list = ParseMimeAppsList(
      "[Default Applications]\ntext/plain=a.desktop;b.desktop\n[Added Associations]\ntext/plain=c.desktop;\n"
      "[Removed Associations]\ntext/plain=d.desktop\n[Other]\ntext/plain=x.desktop\n");
  EXPECT_EQ(list.defaults.at("text/plain"), (Ids{"a.desktop", "b.desktop"}));
  EXPECT_EQ(list.added.at("text/plain"), (Ids{"c.desktop"}));
  EXPECT_EQ(list.removed.at("text/plain"), (Ids{"d.desktop"}));
}

// A header that lost its "]" still ends the group above it, as in a desktop entry: the
// keys below it are no default's.
TEST(MimeApps, KeysBelowAnUnclosedHeaderBelongToNoGroup) {
  const MimeAppsList list =
      ParseMimeAppsList("[Default Applications]\ntext/plain=a.desktop\n[Added Associations\ntext/html=b.desktop\n");
  EXPECT_EQ(list.defaults.size(), 1u);
  EXPECT_FALSE(list.defaults.contains("text/html"));
  EXPECT_TRUE(list.added.empty());
}

// The user's lists beat the system's: the user's default comes first, an association
// the user removed disappears, applications without a desktop file are left out.
TEST(MimeApps, OrdersAndFiltersByTheFolders) {
  TempFolder temp;
  const std::string config = temp / "config";
  const std::string userData = temp / "data";
  const std::string systemData = temp / "system";
  for (const char* id : {"user.desktop", "sys1.desktop", "sys2.desktop", "gone.desktop"}) {
    WriteFile(systemData + "/applications/" + id, "[Desktop Entry]\nType=Application\nExec=x\nMimeType=text/plain;\n");
  }
  WriteFile(userData + "/applications/kde/editor.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  WriteFile(config + "/mimeapps.list",
            "[Default Applications]\ntext/plain=missing.desktop;user.desktop\n"
            "[Added Associations]\ntext/plain=kde-editor.desktop\n"
            "[Removed Associations]\ntext/plain=gone.desktop\n");
  WriteFile(systemData + "/applications/mimeapps.list", "[Default Applications]\ntext/plain=sys2.desktop\n");

  const MimeAppsIndex index({{config}, {userData, systemData}});
  EXPECT_EQ(index.ApplicationIdsFor("text/plain"),
            (Ids{"user.desktop", "kde-editor.desktop", "sys1.desktop", "sys2.desktop"}));
  EXPECT_EQ(index.DesktopFilePath("kde-editor.desktop"), userData + "/applications/kde/editor.desktop");
  EXPECT_TRUE(index.ApplicationIdsFor("image/png").empty());
  EXPECT_FALSE(index.DesktopFilePath("../escape.desktop"));
}

// The applications come from the desktop entries themselves: no mimeinfo.cache is
// needed (update-desktop-database may never have run), a stale one is not believed, an
// entry in a sub-folder has its dashed id, and a user's entry shadows the system's one
// of the same id, also a hidden one.
TEST(MimeApps, TheEntriesThemselvesTellTheirTypes) {
  TempFolder temp;
  const std::string user = temp / "data";
  const std::string system = temp / "system";
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=x\nMimeType=";
  WriteFile(system + "/applications/viewer.desktop", entry + "image/png;text/plain;\n");
  WriteFile(system + "/applications/org/editor.desktop", entry + "text/plain;\n");
  WriteFile(system + "/applications/old.desktop", entry + "image/png;\n");
  WriteFile(system + "/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=stale.desktop;old.desktop;\n");
  WriteFile(user + "/applications/old.desktop", "[Desktop Entry]\nHidden=true\n");
  WriteFile(user + "/applications/viewer.desktop", entry + "image/png;\n");

  const MimeAppsIndex index({{temp / "config"}, {user, system}});
  EXPECT_EQ(index.ApplicationIdsFor("text/plain"), (Ids{"org-editor.desktop"}));
  EXPECT_EQ(index.ApplicationIdsFor("image/png"), (Ids{"viewer.desktop"}));
}

}  // namespace
}  // namespace veltrum::platform
