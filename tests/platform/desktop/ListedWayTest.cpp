// A listing knows its root, and every folder on the way, by the path alone. Root's
// delete, for good or to the Trash, walks to the root as a write walks its path,
// follows only the links a write would follow, and names the link it refused; and it
// leaves an item below a folder that another user may have swapped for a look-alike
// since, saying where. A root a folder scan knew by its device and inode is opened as
// named and checked by that identity, as every folder it read is.
#include "platform/removal/ListedWay.h"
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

// Two folders of root's that look alike in the folder `holder` of the given owner and
// mode: the listed one, `d`, and `d2`, whose file and itself have the same name, size and
// time (a backup made with them kept).
void MakeLookAlikes(const TempFolder& temp, const std::string& holder, uid_t owner, gid_t group, mode_t mode) {
  fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string listed = temp / holder + "/d";
  WriteFile(listed + "/f.txt", "listed");
  WriteFile(temp / holder + "/d2/f.txt", "BACKUP");
  fs::last_write_time(temp / holder + "/d2/f.txt", fs::last_write_time(listed + "/f.txt"));
  fs::last_write_time(temp / holder + "/d2", fs::last_write_time(listed));
  ASSERT_EQ(::chown((temp / holder).c_str(), owner, group), 0);
  ASSERT_EQ(::chmod((temp / holder).c_str(), mode), 0);
}

TEST(ListedWay, AFolderAnotherUserMaySwapForALookAlikeIsNotKnownByItsNameAlone) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  const uid_t nobody = testing::SecondUser().pw_uid;
  const gid_t nogroup = testing::SecondUser().pw_gid;
  struct Case {
    const char* name;
    Seen how;
    const char* root;    // below the temporary folder
    const char* item;    // below the root
    const char* holder;  // the folder holding d and d2, below the temporary folder
    uid_t owner;         // its owner
    mode_t mode;
    bool swapped;        // d and d2, by nobody after the scan
    const char* told;    // what the act tells after the path of d; nullptr: done
  };
  const char* const inNobodys =
      ": its name lies in a folder of another user (nobody), who may have renamed another folder to it since the scan: "
      "the scan knew it by no identity that tells them apart";
  const Case cases[] = {
      {"a listing's root, in root's folder open to all", Seen::BySizeAndTime, "share/d", "f.txt", "share", 0, 0777,
       true,
       ": its name lies in a folder other users may write, who may have renamed another folder to it since the scan: "
       "the scan knew it by no identity that tells them apart"},
      {"a listing's folder on the way, in nobody's folder", Seen::BySizeAndTime, "", "u/d/f.txt", "u", nobody, 0755,
       true, inNobodys},
      {"a listing's selected folder, in nobody's folder", Seen::BySizeAndTime, "", "u/d", "u", nobody, 0755, true,
       inNobodys},
      {"a listing's folder in root's sticky folder", Seen::BySizeAndTime, "", "sticky/d/f.txt", "sticky", 0, 01777,
       false, nullptr},
      {"a folder scan's folder in nobody's folder", Seen::ByFileId, "", "u/d/f.txt", "u", nobody, 0755, false,
       nullptr},
  };
  const std::function<std::string(const SeenPath&, const TempFolder&)> acts[] = {ToldByDeleteForGood,
                                                                                ToldByMoveToTrash};
  for (const auto& act : acts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      TempFolder temp;
      MakeLookAlikes(temp, c.holder, c.owner, nogroup, c.mode);
      const SeenPath seen = SeenNow(*c.root ? temp / c.root : temp.Path(), c.item, c.how);
      const std::string holder = temp / c.holder;
      if (c.swapped) {
        ASSERT_EQ(testing::RunAsSecondUser("cd \"" + holder + "\" && mv d x && mv d2 d && mv x d2"), 0);
      }

      const std::string told = act(seen, temp);
      EXPECT_TRUE(fs::exists(holder + (c.swapped ? "/d/f.txt" : "/d2/f.txt"))) << "the look-alike went";
      if (c.told == nullptr) {
        EXPECT_EQ(told, "");
        EXPECT_FALSE(fs::exists(holder + "/d/f.txt"));
      } else {
        EXPECT_EQ(told, holder + "/d" + c.told);
        EXPECT_TRUE(fs::exists(holder + "/d2/f.txt")) << "the listed file is left";
      }
    }
  }
}

}  // namespace
}  // namespace veltrum::platform
