// A listing knows its root by the path alone: root's delete, for good or to the Trash,
// walks to it as a write walks its path, follows only the links a write would follow,
// and names the link it refused. A root a folder scan knew by its device and inode is
// opened as named and checked by that identity.
#include "platform/removal/SeenRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/removal/FileDeletion.h"
#include "platform/removal/Trash.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/SecondUser.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::Seen;
using testing::SeenNow;
using testing::TempFolder;
using testing::WriteFile;

// What one act told: "PATH: REASON" of the step it stopped at, or empty when it went.
std::string ToldByDeleteForGood(const SeenPath& seen, const TempFolder&) {
  const std::vector<DeletionFailure> failures = DeleteAsSeen(seen);
  return failures.empty() ? std::string() : failures[0].path + ": " + failures[0].reason.English();
}

std::string ToldByMoveToTrash(const SeenPath& seen, const TempFolder& temp) {
  const TrashResult result = MoveToTrashAsSeen(seen, temp / "data");
  return result.moved ? std::string() : result.reason.English();
}

// The listed tree lies at share/data, share being root's folder open to all; root's
// backup of it, made with sizes and times kept, lies in root's closed folder `backup`.
void MakeSharedTreeAndBackup(const TempFolder& temp) {
  fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  WriteFile(temp / "share/data/d/f.txt", "scanned");
  fs::permissions(temp / "share", fs::perms::all);
  WriteFile(temp / "backup/d/f.txt", "BACKUP!");
  fs::last_write_time(temp / "backup/d/f.txt", fs::last_write_time(temp / "share/data/d/f.txt"));
  fs::permissions(temp / "backup", fs::perms::owner_all);
}

TEST(SeenRoot, ALinkOnTheRootsPathIsFollowedOnlyWhereAWriteWouldFollowIt) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  struct Case {
    const char* name;
    Seen how;
    std::function<void(const TempFolder&)> before;  // before the scan
    const char* after;  // nobody's, or root's (starting "root:"), shell commands in the temporary folder
    const char* told;   // after the root's path, what the act tells; nullptr: done
  };
  const auto nobodysLinkToTree = [](const TempFolder& t) {
    fs::rename(t / "share/data", t / "tree");
    ASSERT_EQ(testing::RunAsSecondUser("ln -s ../tree \"" + t / "share/data" + "\""), 0);
  };
  const Case cases[] = {
      {"a listing, nobody's link where its root was", Seen::BySizeAndTime, nullptr,
       "mv share/data share/data.old && ln -s ../backup share/data",
       ": the symbolic link $/share/data belongs to another user (nobody) and is not followed"},
      {"a listing, root's old link that nobody moved there", Seen::BySizeAndTime, nullptr,
       "mv share/data share/data.old && mv old/link share/data",
       ": the symbolic link $/share/data is not followed: it lies in a folder other users may write"},
      {"a listing, root's own link in root's closed folder", Seen::BySizeAndTime, nullptr,
       "root: chmod 755 share && mv share/data moved && ln -s ../moved share/data", nullptr},
      {"a folder scan given nobody's link, the link as it was", Seen::ByFileId, nobodysLinkToTree, "true", nullptr},
      {"a folder scan given nobody's link, the link turned to the backup", Seen::ByFileId, nobodysLinkToTree,
       "ln -sfn ../backup share/data", ": it is another item now (another device or inode than the scan saw)"},
  };
  const std::function<std::string(const SeenPath&, const TempFolder&)> acts[] = {ToldByDeleteForGood, ToldByMoveToTrash};
  for (const auto& act : acts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TempFolder temp;
      MakeSharedTreeAndBackup(temp);
      fs::create_directory(temp / "old");
      fs::create_symlink(temp / "backup", temp / "old/link");  // root's, long ago
      ASSERT_EQ(::chown((temp / "old").c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
      if (c.before) c.before(temp);
      const SeenPath seen = SeenNow(temp / "share/data", "d/f.txt", c.how);
      const std::string after = c.after;
      const std::string in = "cd \"" + temp.Path() + "\" && ";
      if (after.starts_with("root: ")) {
        ASSERT_EQ(std::system((in + after.substr(6)).c_str()), 0);
      } else {
        ASSERT_EQ(testing::RunAsSecondUser(in + after), 0);
      }

      const std::string told = act(seen, temp);
      EXPECT_TRUE(fs::exists(temp / "backup/d/f.txt")) << "the look-alike in root's backup went";
      if (c.told == nullptr) {
        EXPECT_EQ(told, "");
        EXPECT_FALSE(fs::exists(temp / "share/data/d/f.txt"));
        continue;
      }
      std::string expected = temp / "share/data" + c.told;
      if (const std::size_t at = expected.find('$'); at != std::string::npos) expected.replace(at, 1, temp.Path());
      EXPECT_EQ(told, expected);
    }
  }
}

}  // namespace
}  // namespace veltrum::platform
