#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

namespace veltrum::platform {
namespace {

using Argv = std::vector<std::string>;

TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
  const DesktopEntry entry = ParseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Text\\sEditor\nName[de]=Texteditor\n"
      "Exec=edit %F\nMimeType=text/plain; text/csv ;\nNoDisplay=true\n"
      "[Desktop Action new]\nExec=other\nName=Other\n");
  EXPECT_EQ(entry.type, "Application");
  EXPECT_EQ(entry.name, "Text Editor");
  EXPECT_EQ(entry.exec, "edit %F");
  EXPECT_EQ(entry.mimeTypes, (Argv{"text/plain", "text/csv"}));
  EXPECT_TRUE(entry.noDisplay);
  EXPECT_FALSE(entry.hidden);
}

TEST(DesktopEntry, SplitsExecLinesByTheQuotingRules) {
  struct Case {
    const char* exec;
    std::optional<Argv> expected;
  };
  const Case cases[] = {
      {"prog  a\tb", Argv{"prog", "a", "b"}},
      {"\"/opt/my prog\" --x", Argv{"/opt/my prog", "--x"}},
      {R"("say \"hi\"" "\$HOME" "a\\b" "\`x\`")", Argv{"say \"hi\"", "$HOME", "a\\b", "`x`"}},
      {R"(pre"fix"ed "")", Argv{"prefixed", ""}},
      {"\"unterminated", std::nullopt},
      {"", Argv{}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitExecLine(c.exec), c.expected) << c.exec;
}

TEST(DesktopEntry, ExpandsFieldCodesIntoArgumentVectors) {
  DesktopEntry entry;
  entry.name = "Viewer";
  entry.icon = "viewer-icon";
  entry.location = "/apps/viewer.desktop";
  const Argv files{"/t/a b.txt", "/t/it's \"q\".txt", "/t/$(touch x).txt"};
  struct Case {
    const char* exec;
    std::vector<Argv> expected;
  };
  const Case cases[] = {
      {"view %F", {{"view", files[0], files[1], files[2]}}},
      {"view --one %f", {{"view", "--one", files[0]}, {"view", "--one", files[1]}, {"view", "--one", files[2]}}},
      {"view %U",
       {{"view", "file:///t/a%20b.txt", "file:///t/it%27s%20%22q%22.txt", "file:///t/%24%28touch%20x%29.txt"}}},
      {"view %i --title=%c %k 100%% %d %D",
       {{"view", "--icon", "viewer-icon", "--title=Viewer", "/apps/viewer.desktop", "100%"}}},
      {"view", {{"view"}}},
  };
  for (const Case& c : cases) {
    entry.exec = c.exec;
    EXPECT_EQ(ExpandExecLine(entry, files), c.expected) << c.exec;
  }
  entry.exec = "view %f";
  EXPECT_EQ(ExpandExecLine(entry, {}), (std::vector<Argv>{{"view"}}));  // no files: the code vanishes
  entry.exec = "\"broken";
  EXPECT_TRUE(ExpandExecLine(entry, files).empty());
  entry.exec = "%f";
  EXPECT_TRUE(ExpandExecLine(entry, {}).empty());  // no program left
}

TEST(DesktopEntry, FileUrisEncodeEveryByteOutsideTheUnreservedSet) {
  EXPECT_EQ(FileUri("/a/b-c_d.e~f"), "file:///a/b-c_d.e~f");
  EXPECT_EQ(FileUri("/x y/%/\xC3\xA9"), "file:///x%20y/%25/%C3%A9");
  EXPECT_EQ(FileUri("/#?&"), "file:///%23%3F%26");
}

}  // namespace
}  // namespace veltrum::platform
