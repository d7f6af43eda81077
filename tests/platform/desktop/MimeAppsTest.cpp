#include "platform/MimeApps.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::platform {
namespace {

using testing::TempFolder;
using testing::WriteText;
using Ids = std::vector<std::string>;

TEST(MimeApps, ParsesTheThreeGroupsAndTheCache) {
  const MimeAppsList list = ParseMimeAppsList(
      "[Default Applications]\ntext/plain=a.desktop;b.desktop\n[Added Associations]\ntext/plain=c.desktop;\n"
      "[Removed Associations]\ntext/plain=d.desktop\n[Other]\ntext/plain=x.desktop\n");
  EXPECT_EQ(list.defaults.at("text/plain"), (Ids{"a.desktop", "b.desktop"}));
  EXPECT_EQ(list.added.at("text/plain"), (Ids{"c.desktop"}));
  EXPECT_EQ(list.removed.at("text/plain"), (Ids{"d.desktop"}));
  EXPECT_EQ(ParseMimeInfoCache("[MIME Cache]\nimage/png=v.desktop;w.desktop;\n").at("image/png"),
            (Ids{"v.desktop", "w.desktop"}));
}

// The user's lists beat the system's: the user's default comes first, an association
// the user removed disappears, applications without a desktop file are left out.
TEST(MimeApps, OrdersAndFiltersByTheFolders) {
  TempFolder temp;
  const std::string config = temp / "config";
  const std::string userData = temp / "data";
  const std::string systemData = temp / "system";
  for (const char* id : {"user.desktop", "sys1.desktop", "sys2.desktop", "gone.desktop"}) {
    WriteText(systemData + "/applications/" + id, "[Desktop Entry]\nType=Application\nExec=x\n");
  }
  WriteText(userData + "/applications/kde/editor.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  WriteText(config + "/mimeapps.list",
            "[Default Applications]\ntext/plain=missing.desktop;user.desktop\n"
            "[Added Associations]\ntext/plain=kde-editor.desktop\n"
            "[Removed Associations]\ntext/plain=gone.desktop\n");
  WriteText(systemData + "/applications/mimeapps.list", "[Default Applications]\ntext/plain=sys2.desktop\n");
  WriteText(systemData + "/applications/mimeinfo.cache",
            "[MIME Cache]\ntext/plain=gone.desktop;sys1.desktop;sys2.desktop;user.desktop\n");

  const MimeAppsIndex index({{config}, {userData, systemData}});
  EXPECT_EQ(index.ApplicationIdsFor("text/plain"),
            (Ids{"user.desktop", "kde-editor.desktop", "sys1.desktop", "sys2.desktop"}));
  EXPECT_EQ(index.DesktopFilePath("kde-editor.desktop"), userData + "/applications/kde/editor.desktop");
  EXPECT_TRUE(index.ApplicationIdsFor("image/png").empty());
  EXPECT_FALSE(index.DesktopFilePath("../escape.desktop"));
}

}  // namespace
}  // namespace veltrum::platform
