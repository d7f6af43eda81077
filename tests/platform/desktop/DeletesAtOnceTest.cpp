// Two deletes of this user at once, each in a process of its own, as two windows or two
// instances delete: of one large folder, of a folder beside its own entries, and of
// entries of one folder. Each finishes what it was asked, none tells of what the other
// took as a failure, and when both have ended nothing either was asked to delete is
// left, nor a private folder nor a record.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/removal/FileDeletion.h"
#include "platform/removal/LeftoverOutcome.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::SeenNow;
using testing::TempFolder;

// The lines a delete told, one per failure, with what it counted left unseen.
std::string Told(const std::vector<DeletionFailure>& failures) {
  std::string text;
  for (const DeletionFailure& failure : failures) {
    text += failure.path + ": " + failure.reason.English();
    if (failure.unseenLeft > 0) text += " (" + std::to_string(failure.unseenLeft) + " unseen left)";
    text += "\n";
  }
  return text;
}

// Runs each list of items in a process of its own, all started together once every
// process is ready; what each told.
std::vector<std::string> DeleteAtOnce(const std::vector<std::vector<SeenPath>>& runs) {
  int go[2];
  if (::pipe(go) != 0) return {};
  std::vector<std::pair<pid_t, int>> children;
  for (const std::vector<SeenPath>& items : runs) {
    int results[2];
    if (::pipe(results) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char byte = 0;
      (void)!::read(go[0], &byte, 1);
      const std::string text = Told(DeleteAsSeen(items));
      (void)!::write(results[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(results[1]);
    children.emplace_back(pid, results[0]);
  }
  ::close(go[0]);
  ::close(go[1]);
  std::vector<std::string> told;
  for (const auto& [pid, results] : children) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(results, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
    ::close(results);
    int status = 0;
    ::waitpid(pid, &status, 0);
    told.push_back(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the run did not end well\n");
  }
  return told;
}

// Folders of `files` files each, `folders` of them, below `folder`.
void MakeFolders(const std::string& folder, int folders, int files) {
  for (int k = 0; k < folders; ++k) {
    const std::string inner = folder + "/s" + std::to_string(k);
    fs::create_directories(inner);
    for (int f = 0; f < files; ++f) testing::WriteFile(inner + "/f" + std::to_string(f), "x");
  }
}

std::vector<std::string> LeftBelow(const std::string& folder) {
  std::vector<std::string> left;
  if (!fs::exists(folder)) return left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) left.push_back(entry.path());
  return left;
}

// 100,000 entries, deleted by two runs at once in the three ways two windows may meet.
TEST(DeletesAtOnce, TwoRunsOfALargeFolderFinishItAndTellNothingOfEachOther) {
  struct Case {
    const char* what;
    void (*make)(const std::string& work);
    std::vector<std::vector<SeenPath>> (*asked)(const std::string& work);
  };
  const Case cases[] = {
      {"both delete the folder",
       [](const std::string& work) { MakeFolders(work + "/d", 1000, 99); },
       [](const std::string& work) {
         return std::vector<std::vector<SeenPath>>{{SeenNow(work, "d")}, {SeenNow(work, "d")}};
       }},
      {"one deletes its 500 folders, the other the folder",
       [](const std::string& work) { MakeFolders(work + "/d", 500, 199); },
       [](const std::string& work) {
         std::vector<SeenPath> folders;
         for (int k = 0; k < 500; ++k) folders.push_back(SeenNow(work, "d/s" + std::to_string(k)));
         return std::vector<std::vector<SeenPath>>{folders, {SeenNow(work, "d")}};
       }},
      {"one deletes 2,000 of its files, the other the folder",
       [](const std::string& work) {
         MakeFolders(work + "/d", 98, 999);
         for (int f = 0; f < 2000; ++f) testing::WriteFile(work + "/d/top" + std::to_string(f), "x");
       },
       [](const std::string& work) {
         std::vector<SeenPath> files;
         for (int f = 0; f < 2000; ++f) files.push_back(SeenNow(work, "d/top" + std::to_string(f)));
         return std::vector<std::vector<SeenPath>>{files, {SeenNow(work, "d")}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder temp(TempFolder::Backing::Memory);
    setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
    const std::string work = temp / "work";
    c.make(work);
    const std::vector<std::string> told = DeleteAtOnce(c.asked(work));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], "") << "the first";
    EXPECT_EQ(told[1], "") << "the second";
    EXPECT_FALSE(fs::exists(work + "/d")) << LeftBelow(work).size() << " entries left";
    EXPECT_EQ(LeftBelow(temp / "state/Veltrum3/work"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace veltrum::platform
