// Explore Folder end to end: the selection, the plan and the file manager on a private
// session bus.
#include <gtest/gtest.h>

#include "mainwindow/fileops/FileCommands.h"
#include "platform/desktop/SystemLauncher.h"
#include "tests/mainwindow/fileops/ScriptedDialogs.h"
#include "tests/platform/desktop/FakeFileManager.h"
#include "tests/platform/desktop/QtTestSupport.h"

namespace veltrum::mainwindow {
namespace {

TEST(ExploreOverDBus, ThreeFilesOfOneFolderGiveOneCallWithTheFirst) {
  veltrum::testing::EnsureApplication();
  veltrum::testing::PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  veltrum::testing::FakeFileManagerService service(bus.Connect(QStringLiteral("service")));
  ASSERT_TRUE(service.Registered());
  platform::SystemLauncher launcher(bus.Connect(QStringLiteral("client")), "x-terminal-emulator");

  int nodes[4] = {};
  std::vector<SelectedItem> selected;
  for (const char16_t* name : {u"/d/it's a.txt", u"/d/b \"c\".txt", u"/d/$(x).txt"}) {
    selected.push_back({&nodes[selected.size() + 1], &nodes[0], name, u"/d", false, false, false, {&nodes[0]}, {}});
  }
  testing::ScriptedDialogs dialogs(false);
  ASSERT_TRUE(ExploreFolders(GetSelectedPaths(selected, kFolderSelection), GetSelectedPaths(selected, kItemSelection),
                             launcher, dialogs));
  const auto calls = service.Manager().Calls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].method, "ShowItems");
  ASSERT_EQ(calls[0].uris.size(), 1);
  EXPECT_EQ(QUrl(calls[0].uris[0]).toLocalFile(), QStringLiteral("/d/it's a.txt"));
}

}  // namespace
}  // namespace veltrum::mainwindow
