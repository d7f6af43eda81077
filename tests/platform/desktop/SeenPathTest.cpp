// A delete, for good or to the Trash, acts on what the scan saw: the disk is changed
// between the scan and the delete in every way a user (or another user) could, and the
// other folder's files must survive while the user is told which step changed.
#include "platform/removal/SeenPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/WorkRecords.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/LeftoverOutcome.h"
#include "platform/removal/Trash.h"
#include "platform/removal/detail/SetAsideRecord.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/SecondUser.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::Seen;
using testing::SeenNow;
using testing::TempFolder;
using testing::WriteFile;

// The scanned tree and another folder whose files look alike: same names, sizes and
// modification times.
void MakeTrees(const TempFolder& temp) {
  WriteFile(temp / "tree/d/f.txt", "scanned");
  WriteFile(temp / "tree/d/sub/g.txt", "scanned");
  WriteFile(temp / "other/f.txt", "OTHERSS");
  WriteFile(temp / "other/sub/g.txt", "OTHERSS");
  fs::last_write_time(temp / "other/f.txt", fs::last_write_time(temp / "tree/d/f.txt"));
  fs::last_write_time(temp / "other/sub/g.txt", fs::last_write_time(temp / "tree/d/sub/g.txt"));
}

void SwapFolderForLink(const TempFolder& temp, const std::string& folder, const std::string& target) {
  fs::rename(temp / folder, temp / (folder + ".old"));
  fs::create_directory_symlink(temp / target, temp / folder);
}

// What is left of one act: the step it stopped at, or empty when it went through.
struct Act {
  const char* name;
  std::function<std::string(const SeenPath&, const TempFolder&)> run;
};

const Act kActs[] = {
    {"a permanent delete",
     [](const SeenPath& seen, const TempFolder&) {
       const std::vector<DeletionFailure> failures = DeleteAsSeen(seen);
       if (failures.empty()) return std::string();
       return failures.size() == 1 && failures[0].changed ? failures[0].path : "not told: " + failures[0].reason.English();
     }},
    {"a move to the Trash",
     [](const SeenPath& seen, const TempFolder& temp) {
       const TrashResult result = MoveToTrashAsSeen(seen, temp / "data");
       if (result.moved || result.gone) return std::string();
       return !result.changedAt.empty() ? result.changedAt : "not told: " + result.reason.English();
     }},
};

TEST(SeenPath, AnItemThatChangedSinceTheScanIsLeftAndTold) {
  struct Case {
    const char* name;
    const char* item;
    Seen how;
    std::function<void(const TempFolder&)> change;
    const char* changedStep;  // below the temporary folder
    const char* survivor;     // a file that must keep "OTHERSS" or its new content
  };
  const Case cases[] = {
      {"folder swapped for a link, a file in it", "d/f.txt", Seen::ByFileId,
       [](const TempFolder& t) { SwapFolderForLink(t, "tree/d", "other"); }, "tree/d", "other/f.txt"},
      {"folder swapped for a link, a sub-folder in it", "d/sub", Seen::ByFileId,
       [](const TempFolder& t) { SwapFolderForLink(t, "tree/d", "other"); }, "tree/d", "other/sub/g.txt"},
      {"a listing's look-alike behind a link, a file", "d/f.txt", Seen::BySizeAndTime,
       [](const TempFolder& t) { SwapFolderForLink(t, "tree/d", "other"); }, "tree/d", "other/f.txt"},
      {"a listing's look-alike behind a link, a folder", "d/sub", Seen::BySizeAndTime,
       [](const TempFolder& t) { SwapFolderForLink(t, "tree/d", "other"); }, "tree/d", "other/sub/g.txt"},
      {"folder swapped for another folder", "d/f.txt", Seen::ByFileId,
       [](const TempFolder& t) {
         fs::rename(t / "tree/d", t / "tree/d.old");
         fs::rename(t / "other", t / "tree/d");
       },
       "tree/d", "tree/d/f.txt"},
      {"a listing's folder replaced by another folder", "d", Seen::BySizeAndTime,
       [](const TempFolder& t) {
         fs::last_write_time(t / "other", fs::last_write_time(t / "tree/d") - std::chrono::hours(1));
         fs::rename(t / "tree/d", t / "tree/d.old");
         fs::rename(t / "other", t / "tree/d");
       },
       "tree/d", "tree/d/f.txt"},
      {"file replaced by one of the same size and time", "d/f.txt", Seen::ByFileId,
       [](const TempFolder& t) {
         WriteFile(t / "tree/d/f.txt.new", "OTHERSS");
         fs::last_write_time(t / "tree/d/f.txt.new", fs::last_write_time(t / "tree/d/f.txt"));
         fs::rename(t / "tree/d/f.txt.new", t / "tree/d/f.txt");
       },
       "tree/d/f.txt", "tree/d/f.txt"},
      {"file rewritten in place", "d/f.txt", Seen::ByFileId,
       [](const TempFolder& t) { WriteFile(t / "tree/d/f.txt", "OTHERSS, longer"); }, "tree/d/f.txt",
       "tree/d/f.txt"},
      {"file of a listing rewritten with other content", "d/f.txt", Seen::BySizeAndTime,
       [](const TempFolder& t) { WriteFile(t / "tree/d/f.txt", "OTHERSS, longer"); }, "tree/d/f.txt",
       "tree/d/f.txt"},
      {"file replaced by a link to the other file", "d/f.txt", Seen::ByFileId,
       [](const TempFolder& t) {
         fs::remove(t / "tree/d/f.txt");
         fs::create_symlink(t / "other/f.txt", t / "tree/d/f.txt");
       },
       "tree/d/f.txt", "other/f.txt"},
      {"sub-folder swapped for a link", "d/sub", Seen::ByFileId,
       [](const TempFolder& t) { SwapFolderForLink(t, "tree/d/sub", "other/sub"); }, "tree/d/sub",
       "other/sub/g.txt"},
  };
  for (const Act& act : kActs) {
    for (const Case& c : cases) {
      TempFolder temp;
      MakeTrees(temp);
      const SeenPath seen = SeenNow(temp / "tree", c.item, c.how);
      c.change(temp);
      const std::string label = std::string(act.name) + ", " + c.name;
      EXPECT_EQ(act.run(seen, temp), temp / c.changedStep) << label;
      EXPECT_TRUE(fs::exists(temp / c.survivor)) << label;
      EXPECT_NE(ReadFile(temp / c.survivor), "scanned") << label;
      EXPECT_FALSE(fs::exists(temp / "data/Trash/files") && !fs::is_empty(temp / "data/Trash/files")) << label;
    }
  }
}

// Another delete of this user at work, as its record tells (platform/removal/detail/SetAsideRecord.h):
// it took entries, each set aside in a private folder of its folder and removed there.
class OtherDelete {
 public:
  OtherDelete() : record_(WorkRecord::Begin(detail::kDeleteRecordKind)) {}
  ~OtherDelete() { record_.Finish(); }
  OtherDelete(const OtherDelete&) = delete;
  OtherDelete& operator=(const OtherDelete&) = delete;

  // It takes the entry `name` of `folder`: recorded, and removed.
  void Takes(const std::string& folder, const std::string& name) {
    struct stat parent {};
    struct stat item {};
    ASSERT_EQ(::stat(folder.c_str(), &parent), 0);
    ASSERT_EQ(::lstat((folder + "/" + name).c_str(), &item), 0);
    const std::string aside = std::string(kSetAsidePrefix) + "4242-Taken" + std::to_string(++folders_);
    ASSERT_TRUE(record_.Add({"making", aside, RecordNumber(parent.st_dev), RecordNumber(parent.st_ino), ".mark-x",
                             "0", folder}));
    ASSERT_TRUE(record_.Add({"item", aside, RecordNumber(item.st_dev), RecordNumber(item.st_ino), "f", name}));
    fs::remove(folder + "/" + name);
    ASSERT_TRUE(record_.Add({"closing", aside}));
  }

 private:
  WorkRecord record_;
  int folders_ = 0;
};

// The items moved to the Trash (of the data folder `data`) or deleted for good, as the
// window removes a selection.
void Remove(bool toTrash, const std::vector<SeenPath>& items, const std::string& data, DeletionProgress& progress,
            std::vector<DeletionFailure>& failures) {
  if (toTrash) {
    MoveToTrashAsSeen(items, data, progress, failures);
  } else {
    DeleteAsSeen(items, &progress, failures);
  }
}

// The lines a removal told, "path: reason", the paths below `top`.
std::string Told(const std::vector<DeletionFailure>& failures, const std::string& top) {
  std::string text;
  for (const DeletionFailure& failure : failures) {
    text += (failure.path.starts_with(top) ? failure.path.substr(top.size() + 1) : failure.path) + ": " +
            failure.reason.English() + "\n";
  }
  return text;
}

// An item no longer where the scan saw it counts as removed only where a delete of this
// program took it: this run, or another whose record names the file, its folder and its
// name, and that it went. Moved into another folder, removed by another program, or below
// a folder that went, it was not removed, and the user is told so: the items below one
// folder that went in one line. A file named twice that lost the name the scan saw is
// still there under the other: left, and told by it.
TEST(SeenPath, AnItemNoLongerWhereTheScanSawItCountsAsRemovedOnlyWhereADeleteTookIt) {
  struct Case {
    const char* name;
    std::vector<const char*> items;  // below tree
    Seen how;
    std::function<void(const TempFolder&, OtherDelete&)> change;
    const char* told;  // below the temporary folder; NOT: "not deleted" or "not moved to the Trash"
    bool namedTwice = false;  // tree/d/f.txt has a second name, twin.txt, as the scan saw
  };
  const Case cases[] = {
      {"taken by another delete", {"d/f.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete& other) { other.Takes(t / "tree/d", "f.txt"); }, ""},
      {"taken with its folder by this delete", {"d/sub", "d/sub/g.txt"}, Seen::ByFileId,
       [](const TempFolder&, OtherDelete&) {}, ""},
      {"moved into another folder", {"d/f.txt", "d/sub/g.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete&) { fs::rename(t / "tree/d/f.txt", t / "tree/moved.txt"); },
       "tree/d/f.txt: no longer where the scan saw it; NOT\n"},
      {"removed by another program", {"d/f.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete&) { fs::remove(t / "tree/d/f.txt"); },
       "tree/d/f.txt: no longer where the scan saw it; NOT\n"},
      {"a listing's file removed by another program", {"d/f.txt"}, Seen::BySizeAndTime,
       [](const TempFolder& t, OtherDelete&) { fs::remove(t / "tree/d/f.txt"); },
       "tree/d/f.txt: no longer where the scan saw it; NOT\n"},
      {"the folder holding them moved away", {"d/f.txt", "d/sub/g.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete&) { fs::rename(t / "tree/d", t / "moved"); },
       "tree/d: no longer where the scan saw it; 2 selected items in it were NOT\n"},
      {"the scanned root moved away", {"d/f.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete&) { fs::rename(t / "tree", t / "moved"); },
       "tree: no longer where the scan saw it; 1 selected item in it was NOT\n"},
      {"a file named twice that lost the name the scan saw", {"d/f.txt"}, Seen::ByFileId,
       [](const TempFolder& t, OtherDelete&) { fs::remove(t / "tree/d/f.txt"); },
       "tree/d/f.txt: the name the scan saw is gone, but the file is still there as twin.txt; left in place\n", true},
  };
  for (const bool toTrash : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (toTrash ? ", to the Trash" : ", for good"));
      TempFolder temp;
      const testing::StateFolder state(temp / "state");  // no record of an earlier case's deletes
      MakeTrees(temp);
      if (c.namedTwice) {
        ASSERT_EQ(::link((temp / "tree/d/f.txt").c_str(), (temp / "tree/d/twin.txt").c_str()), 0);
      }
      std::vector<SeenPath> seen;
      for (const char* item : c.items) seen.push_back(SeenNow(temp / "tree", item, c.how));
      OtherDelete other;
      c.change(temp, other);
      DeletionProgress progress;
      std::vector<DeletionFailure> failures;
      Remove(toTrash, seen, temp / "data", progress, failures);
      std::string told = c.told;
      if (const std::size_t at = told.find("NOT"); at != std::string::npos) {
        told.replace(at, 3, toTrash ? "not moved to the Trash" : "not deleted");
      }
      EXPECT_EQ(Told(failures, temp.Path()), told);
      EXPECT_EQ(progress.SettledCount(), c.items.size()) << "every item settled is counted";
      if (fs::exists(temp / "tree/moved.txt")) {
        EXPECT_EQ(ReadFile(temp / "tree/moved.txt"), "scanned");
      }
    }
  }
}

TEST(SeenPath, AnItemAsTheScanSawItGoes) {
  for (const Act& act : kActs) {
    for (const Seen how : {Seen::ByFileId, Seen::BySizeAndTime}) {
      TempFolder temp;
      MakeTrees(temp);
      const std::string label = act.name;
      EXPECT_EQ(act.run(SeenNow(temp / "tree", "d/f.txt", how), temp), "") << label;
      EXPECT_EQ(act.run(SeenNow(temp / "tree", "d/sub", how), temp), "") << label;
      EXPECT_FALSE(fs::exists(temp / "tree/d/f.txt")) << label;
      EXPECT_FALSE(fs::exists(temp / "tree/d/sub")) << label;
      EXPECT_EQ(ReadFile(temp / "other/f.txt"), "OTHERSS") << label;
    }
  }
  // The Trash records the path as scanned.
  TempFolder temp;
  MakeTrees(temp);
  ASSERT_TRUE(MoveToTrashAsSeen(SeenNow(temp / "tree", "d/f.txt"), temp / "data", "2026-01-02T03:04:05").moved);
  EXPECT_EQ(ReadFile(temp / "data/Trash/info/f.txt.trashinfo"),
            "[Trash Info]\nPath=" + temp / "tree/d/f.txt" + "\nDeletionDate=2026-01-02T03:04:05\n");
  // A name that would step out of its folder is never walked.
  SeenPath outward = SeenNow(temp / "tree", "d/sub");
  outward[1].name = "..";
  EXPECT_FALSE(DeleteAsSeen(outward).empty());
  EXPECT_TRUE(fs::exists(temp / "tree/d/sub/g.txt"));
}

// Another user renames root's file in their folder, or the folder on its way, between the
// scan and the delete: the item is still there, so neither a delete nor a move to the
// Trash says it went. Each names the new name, leaves the item, and frees nothing.
TEST(SeenPath, AnItemRenamedSinceTheScanIsLeftAndToldNeverCountedGone) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  const passwd& nobody = testing::SecondUser();
  struct Case {
    const char* item;     // below tree/u
    const char* renamed;  // by nobody, in tree/u
    const char* toldAt;   // below tree/u
    const char* newName;
    const char* keptAt;   // below tree/u, where root's file lies after
  };
  const Case cases[] = {
      {"secret.txt", "mv secret.txt kept.txt", "secret.txt", "kept.txt", "kept.txt"},
      {"d/secret.txt", "mv d d2", "d", "d2", "d2/secret.txt"},
  };
  for (const Case& c : cases) {
    for (const bool toTrash : {false, true}) {
      SCOPED_TRACE(std::string(c.item) + (toTrash ? ", to the Trash" : ", for good"));
      TempFolder temp;
      fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
      const std::string u = temp / "tree/u";
      WriteFile(u + "/" + c.item, "root's secret");
      fs::permissions(u + "/" + c.item, fs::perms::owner_read | fs::perms::owner_write);
      ASSERT_EQ(::chown(u.c_str(), nobody.pw_uid, nobody.pw_gid), 0);
      if (fs::exists(u + "/d")) {
        ASSERT_EQ(::chown((u + "/d").c_str(), nobody.pw_uid, nobody.pw_gid), 0);
      }
      const SeenPath seen = SeenNow(temp / "tree", std::string("u/") + c.item);
      ASSERT_EQ(testing::RunAsSecondUser("cd \"" + u + "\" && " + c.renamed), 0);

      std::string at;
      std::string reason;
      if (toTrash) {
        const TrashResult result = MoveToTrashAsSeen(seen, temp / "data");
        EXPECT_FALSE(result.moved || result.gone);
        at = result.changedAt;
        reason = result.reason.English();
      } else {
        const std::vector<DeletionFailure> failures = DeleteAsSeen(seen);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(failures[0].changed);
        at = failures[0].path;
        reason = failures[0].reason.English();
      }
      EXPECT_EQ(at, u + "/" + c.toldAt);
      EXPECT_NE(reason.find(std::string("renamed to ") + c.newName + " since the scan; left in place"),
                std::string::npos)
          << reason;
      EXPECT_EQ(ReadFile(u + "/" + c.keptAt), "root's secret");
    }
  }
}

// Another user moves root's files out of their folder into another folder of theirs after
// the scan: neither a delete nor a move to the Trash says they went. Each is told as no
// longer where the scan saw it, and lies whole where it was moved; the others go.
TEST(SeenPath, FilesAnotherUserMovedAwayAreToldAsNotRemoved) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  constexpr int kFiles = 12;
  constexpr int kMoved = 9;
  for (const bool toTrash : {false, true}) {
    SCOPED_TRACE(toTrash ? "to the Trash" : "for good");
    TempFolder temp;
    temp.OpenToOthers();
    const std::string u = temp / "tree/u";
    fs::create_directories(u + "/kept");
    for (const std::string& folder : {u, u + "/kept"}) {
      ASSERT_EQ(::chown(folder.c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
    }
    std::vector<SeenPath> seen;
    for (int f = 0; f < kFiles; ++f) {
      WriteFile(u + "/f" + std::to_string(f), "root's " + std::to_string(f));
      ASSERT_EQ(::chmod((u + "/f" + std::to_string(f)).c_str(), 0600), 0);
      seen.push_back(SeenNow(temp / "tree", "u/f" + std::to_string(f)));
    }
    ASSERT_EQ(testing::RunAsSecondUser("cd \"" + u + "\" && mv f[0-" + std::to_string(kMoved - 1) + "] kept/"), 0);

    DeletionProgress progress;
    std::vector<DeletionFailure> failures;
    Remove(toTrash, seen, temp / "data", progress, failures);
    std::string expected;
    for (int f = 0; f < kMoved; ++f) {
      expected += "tree/u/f" + std::to_string(f) + ": no longer where the scan saw it; " +
                  (toTrash ? "not moved to the Trash\n" : "not deleted\n");
    }
    EXPECT_EQ(Told(failures, temp.Path()), expected);
    EXPECT_EQ(progress.DoneCount(), std::uint64_t(kFiles - kMoved));
    for (int f = 0; f < kFiles; ++f) {
      const std::string name = "f" + std::to_string(f);
      if (f < kMoved) {
        EXPECT_EQ(ReadFile(u + "/kept/" + name), "root's " + std::to_string(f));
      } else {
        EXPECT_FALSE(fs::exists(u + "/" + name)) << name;
      }
    }
  }
}

// As root, another user who owns a folder inside the scanned tree swaps it for a link
// to root's own folder between the scan and the delete.
TEST(SeenPath, AnotherUsersSwapNeverSteersRootsDelete) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  const passwd& nobody = testing::SecondUser();
  for (const Act& act : kActs) {
    TempFolder temp;
    fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    WriteFile(temp / "root-only/f.txt", "root's own");
    fs::permissions(temp / "root-only", fs::perms::owner_all);
    WriteFile(temp / "tree/u/d/f.txt", "nobody's");
    for (const char* path : {"tree/u", "tree/u/d", "tree/u/d/f.txt"}) {
      ASSERT_EQ(::chown((temp / path).c_str(), nobody.pw_uid, nobody.pw_gid), 0);
    }
    const SeenPath seen = SeenNow(temp / "tree", "u/d/f.txt");
    ASSERT_EQ(testing::RunAsSecondUser("cd \"" + temp / "tree/u" + "\" && mv d d.old && ln -s ../../root-only d"), 0);
    ASSERT_TRUE(fs::is_symlink(temp / "tree/u/d"));
    EXPECT_EQ(act.run(seen, temp), temp / "tree/u/d") << act.name;
    EXPECT_EQ(ReadFile(temp / "root-only/f.txt"), "root's own") << act.name;
    EXPECT_EQ(ReadFile(temp / "tree/u/d.old/f.txt"), "nobody's") << act.name;
  }
}

}  // namespace
}  // namespace veltrum::platform
