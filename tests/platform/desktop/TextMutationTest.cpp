// The parsers of desktop files and MIME lists take any text a folder holds: mutated
// inputs must never crash, hang or read outside their text.
#include <gtest/gtest.h>

#include "platform/DesktopEntry.h"
#include "platform/MimeApps.h"
#include "tests/platform/desktop/TextMutation.h"

namespace veltrum::platform {
namespace {

constexpr int kMutations = 100'000;

TEST(TextMutation, DesktopEntriesAndTheirExecLines) {
  const std::string_view seed =
      "[Desktop Entry]\nType=Application\nName=A\\sB\nIcon=i\nExec=\"/opt/a b\" --x=\"\\$y\" %f %F %u %U %i %c %k %%\n"
      "MimeType=text/plain;text/csv;\n";
  testing::TextMutator mutator(1);
  const std::vector<std::string> files{"/a b", "/c\"d"};
  std::size_t total = 0;
  for (int i = 0; i < kMutations; ++i) {
    DesktopEntry entry = ParseDesktopEntry(mutator.Mutate(seed));
    for (const auto& command : ExpandExecLine(entry, files)) total += command.size();
    if (const auto arguments = SplitExecLine(mutator.Mutate(entry.exec))) total += arguments->size();
  }
  EXPECT_GT(total, 0u);
}

TEST(TextMutation, MimeAppsLists) {
  const std::string_view list =
      "[Default Applications]\ntext/plain=a.desktop;b.desktop\n[Added Associations]\ntext/plain=c.desktop;\n"
      "[Removed Associations]\ntext/plain=d.desktop\n";
  testing::TextMutator mutator(2);
  std::size_t total = 0;
  for (int i = 0; i < kMutations; ++i) {
    const MimeAppsList parsed = ParseMimeAppsList(mutator.Mutate(list));
    total += parsed.defaults.size() + parsed.added.size() + parsed.removed.size();
  }
  EXPECT_GT(total, 0u);
}

}  // namespace
}  // namespace veltrum::platform
