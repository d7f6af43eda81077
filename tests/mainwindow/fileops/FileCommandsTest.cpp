#include "mainwindow/fileops/FileCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/mainwindow/fileops/ScriptedDialogs.h"
#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::mainwindow {
namespace {

using Call = veltrum::testing::RecordingLauncher::Call;
using testing::ScriptedDialogs;
using veltrum::testing::RecordingLauncher;

SelectionEntry Entry(std::u16string path, bool standsForFile = false) {
  return {std::move(path), nullptr, standsForFile};
}

TEST(FileCommands, ThreeFilesOfOneFolderGiveOneWindowWithTheFirstSelected) {
  const std::vector<SelectionEntry> items{Entry(u"/d/a b"), Entry(u"/d/c\"q"), Entry(u"/d/$(x)")};
  const std::vector<SelectionEntry> folders{Entry(u"/d", true)};
  RecordingLauncher launcher;
  ScriptedDialogs dialogs(false);

  ASSERT_TRUE(ExploreFolders(folders, items, launcher, dialogs));
  ASSERT_TRUE(OpenTerminals(folders, launcher, dialogs));
  ASSERT_TRUE(OpenItems(items, launcher, dialogs));
  const std::vector<Call> expected{{"show", {"/d/a b"}, ""},
                                   {"terminal", {}, "/d"},
                                   {"open", {"/d/a b"}, ""},
                                   {"open", {"/d/c\"q"}, ""},
                                   {"open", {"/d/$(x)"}, ""}};
  EXPECT_EQ(launcher.calls, expected);
  EXPECT_TRUE(dialogs.questions.isEmpty());
}

TEST(FileCommands, ExploreOpensASelectedFolderOnItsOwnContents) {
  EXPECT_EQ(PlanExplore(std::vector{Entry(u"/d/sub")}, std::vector{Entry(u"/d/sub")}),
            (std::vector<ExploreStep>{{u"/d/sub", std::nullopt}}));
  EXPECT_EQ(PlanExplore(std::vector{Entry(u"/", true)}, std::vector{Entry(u"/etc")}),
            (std::vector<ExploreStep>{{u"/", u"/etc"}}));
  // A file deeper down does not count as lying in the folder.
  EXPECT_EQ(PlanExplore(std::vector{Entry(u"/d")}, std::vector{Entry(u"/d/sub/x")}),
            (std::vector<ExploreStep>{{u"/d", std::nullopt}}));
}

TEST(FileCommands, MoreThanFiveWindowsAskFirst) {
  std::vector<SelectionEntry> six;
  for (int i = 0; i < 6; ++i) six.push_back(Entry(u"/d/" + std::u16string(1, char16_t(u'a' + i))));
  const std::span<const SelectionEntry> five(six.data(), 5);
  RecordingLauncher launcher;

  ScriptedDialogs no(false);
  EXPECT_FALSE(OpenItems(six, launcher, no));
  EXPECT_FALSE(OpenTerminals(six, launcher, no));
  EXPECT_FALSE(ExploreFolders(six, six, launcher, no));
  EXPECT_TRUE(launcher.calls.empty());
  ASSERT_EQ(no.questions.size(), 3);
  EXPECT_EQ(no.questions[0], "You are about to open 6 files or folders. Are you sure?");
  EXPECT_EQ(no.questions[1], "You are about to open 6 terminal windows. Are you sure?");

  ScriptedDialogs yes(true);
  EXPECT_TRUE(OpenItems(six, launcher, yes));
  EXPECT_EQ(launcher.calls.size(), 6u);
  EXPECT_TRUE(OpenItems(five, launcher, no));
  EXPECT_EQ(no.questions.size(), 3);  // five open without a question
}

TEST(FileCommands, PropertiesNameEverySelectedItemInWhateverFolder) {
  RecordingLauncher launcher;
  ScriptedDialogs dialogs(false);
  ASSERT_TRUE(ShowProperties(std::vector{Entry(u"/a/x"), Entry(u"/b/y")}, launcher, dialogs));
  EXPECT_EQ(launcher.calls, (std::vector<Call>{{"properties", {"/a/x", "/b/y"}, ""}}));
  EXPECT_FALSE(ShowProperties({}, launcher, dialogs));
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A desktop without a file manager, terminal or opener: each command says so once,
// naming the first item, instead of doing nothing.
TEST(FileCommands, WhatCouldNotBeStartedIsToldOnce) {
  const std::vector<SelectionEntry> items{Entry(u"/d/a"), Entry(u"/d/b")};
  const std::vector<SelectionEntry> folders{Entry(u"/d", true)};
  const struct {
    const char* command;
    std::function<bool(platform::Launcher&, CommandDialogs&)> run;
    const char* told;
  } cases[] = {
      {"open", [&](auto& l, auto& d) { return OpenItems(items, l, d); }, "/d/a"},
      {"file manager", [&](auto& l, auto& d) { return ExploreFolders(folders, items, l, d); }, "/d"},
      {"terminal", [&](auto& l, auto& d) { return OpenTerminals(folders, l, d); }, "/d"},
      {"properties", [&](auto& l, auto& d) { return ShowProperties(items, l, d); }, "/d/a"},
  };
  for (const auto& c : cases) {
    RecordingLauncher launcher;
    launcher.succeed = false;
    ScriptedDialogs dialogs(true);
    EXPECT_FALSE(c.run(launcher, dialogs)) << c.command;
    ASSERT_EQ(dialogs.errors.size(), 1) << c.command;
    EXPECT_TRUE(dialogs.errors.front().contains(QString::fromLatin1(c.told))) << dialogs.errors.front().toStdString();
  }
}

TEST(FileCommands, NewInstancesGetTheFolderAsOneArgument) {
  RecordingLauncher launcher;
  ASSERT_TRUE(StartNewInstance("/opt/v/veltrum", launcher));
  ASSERT_TRUE(OpenInNewInstances(std::vector{Entry(u"/d/\" --export=x"), Entry(u"/e f")}, "/opt/v/veltrum", launcher));
  const std::vector<Call> expected{{"start", {"/opt/v/veltrum"}, ""},
                                   {"start", {"/opt/v/veltrum", "/d/\" --export=x"}, ""},
                                   {"start", {"/opt/v/veltrum", "/e f"}, ""}};
  EXPECT_EQ(launcher.calls, expected);
}

TEST(FileCommands, CopyPathEndsEveryLineWithLf) {
  EXPECT_EQ(CopyPathText(std::vector{Entry(u"/a/x")}), "/a/x\n");
  EXPECT_EQ(CopyPathText(std::vector{Entry(u"/a/x"), Entry(u"/b")}), "/a/x\n/b\n");
  EXPECT_EQ(CopyPathText({}), "");
}

TEST(FileCommands, PathsReachTheSystemAsTheirOriginalBytes) {
  // A name that is no UTF-8 was read with its bytes escaped; it goes back unchanged.
  EXPECT_EQ(NativePath(u"/d/\xDCFF\xDC80x"), std::string("/d/\xFF\x80x"));
  EXPECT_EQ(NativePath(u"/d/\u00E9"), "/d/\xC3\xA9");
  // The same through the window's strings, both ways: Latin-1 bytes, a cut-off UTF-8
  // sequence, an encoded surrogate and an overlong slash stay the bytes they were.
  for (const std::string bytes : {"/d/caf\xE9", "/d/\xE2\x82", "/d/\xED\xA0\x80", "/d/\xC0\xAF", "/d/\xC3\xA9"}) {
    const QString held = PathFromNative(bytes);
    EXPECT_EQ(NativePath(held), bytes);
    EXPECT_EQ(NativePath(held.toStdU16String()), bytes);
  }
  EXPECT_EQ(PathFromNative("/d/\xFF"), QString::fromStdU16String(u"/d/\xDCFF"));
}

}  // namespace
}  // namespace veltrum::mainwindow
