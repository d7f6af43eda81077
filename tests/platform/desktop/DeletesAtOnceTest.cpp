// Two deletes of this user at once, each in a process of its own, as two windows or two
// instances delete: of one large folder, of a folder beside its own entries, and of
// entries of one folder; started together, or the second once the first is part-way.
// Each finishes what it was asked, none tells of what the other took as a failure, and
// when both have ended nothing either was asked to delete is left, nor a private folder
// nor a record.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/StateFolder.h"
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

// A delete in a child process of its own, waiting for its go.
struct Child {
  pid_t pid = -1;
  UniqueFd go;       // written to start it
  UniqueFd results;  // what it told
};

Child StartChild(const std::vector<SeenPath>& items) {
  int go[2];
  int results[2];
  if (::pipe(go) != 0 || ::pipe(results) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    char byte = 0;
    (void)!::read(go[0], &byte, 1);
    const std::string text = Told(DeleteAsSeen(items));
    (void)!::write(results[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(results[1]);
  return {pid, UniqueFd(go[1]), UniqueFd(results[0])};
}

std::string EndOf(Child& child) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(child.results.Get(), buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the run did not end well\n";
}

std::size_t EntriesIn(const std::string& folder) {
  std::error_code error;
  std::size_t count = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
  return count;
}

// Looks every 20 ms whether `done` holds, for a minute at most.
void WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs the two lists of items in processes of their own: the first, and the second once
// `secondWhen` holds; what each told. Two deletes are at once only when each began its
// record (in the folder `records`) before the other ended: the first waits, stopped,
// until the second's record is there, however long a busy machine keeps the second
// from starting.
std::vector<std::string> DeleteAtOnce(const std::vector<SeenPath>& first, const std::vector<SeenPath>& second,
                                      const std::function<bool()>& secondWhen, const std::string& records) {
  Child children[] = {StartChild(first), StartChild(second)};
  (void)!::write(children[0].go.Get(), "g", 1);
  WaitUntil([&] { return EntriesIn(records) >= 1; });
  WaitUntil(secondWhen);
  ::kill(children[0].pid, SIGSTOP);
  (void)!::write(children[1].go.Get(), "g", 1);
  WaitUntil([&] { return EntriesIn(records) >= 2; });
  ::kill(children[0].pid, SIGCONT);
  return {EndOf(children[0]), EndOf(children[1])};
}

// Folders of `files` files each, `folders` of them, below `folder`.
void MakeFolders(const std::string& folder, int folders, int files) {
  for (int k = 0; k < folders; ++k) {
    const std::string inner = folder + "/s" + std::to_string(k);
    fs::create_directories(inner);
    for (int f = 0; f < files; ++f) testing::WriteFile(inner + "/f" + std::to_string(f), "x");
  }
}

// 100,000 entries, deleted by two runs at once in the three ways two windows may meet.
TEST(DeletesAtOnce, TwoRunsOfALargeFolderFinishItAndTellNothingOfEachOther) {
  struct Case {
    const char* what;
    void (*make)(const std::string& work);
    std::vector<SeenPath> (*first)(const std::string& work);
    std::vector<SeenPath> (*second)(const std::string& work);
    std::size_t firstDoneAt;  // entries left directly in d when the second starts part-way
  };
  const auto folder = [](const std::string& work) { return std::vector<SeenPath>{SeenNow(work, "d")}; };
  const Case cases[] = {
      {"both delete the folder", [](const std::string& work) { MakeFolders(work + "/d", 1000, 99); }, folder, folder,
       600},
      {"one deletes its 500 folders, the other the folder",
       [](const std::string& work) { MakeFolders(work + "/d", 500, 199); },
       [](const std::string& work) {
         std::vector<SeenPath> folders;
         for (int k = 0; k < 500; ++k) folders.push_back(SeenNow(work, "d/s" + std::to_string(k)));
         return folders;
       },
       folder, 300},
      {"one deletes 2,000 of its files, the other the folder",
       [](const std::string& work) {
         MakeFolders(work + "/d", 98, 999);
         for (int f = 0; f < 2000; ++f) testing::WriteFile(work + "/d/top" + std::to_string(f), "x");
       },
       [](const std::string& work) {
         std::vector<SeenPath> files;
         for (int f = 0; f < 2000; ++f) files.push_back(SeenNow(work, "d/top" + std::to_string(f)));
         return files;
       },
       folder, 1500},
  };
  for (const bool partWay : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (partWay ? ", the second once the first is part-way" : ", together"));
      const TempFolder temp(TempFolder::Backing::Memory);
      const testing::StateFolder state(temp / "state");
      const std::string work = temp / "work";
      c.make(work);
      const std::vector<std::string> told = DeleteAtOnce(
          c.first(work), c.second(work), [&] { return !partWay || EntriesIn(work + "/d") <= c.firstDoneAt; },
          temp / "state/Veltrum3/work");
      EXPECT_EQ(told[0], "") << "the first";
      EXPECT_EQ(told[1], "") << "the second";
      EXPECT_FALSE(fs::exists(work + "/d")) << EntriesIn(work + "/d") << " entries left in it";
      EXPECT_EQ(EntriesIn(temp / "state/Veltrum3/work"), 0u) << "records left";
      if (HasFailure()) return;
    }
  }
}

// One of two deletes of one large folder killed part-way: the other finishes the folder,
// what the killed one had set aside included, tells nothing of what that one took, and
// what is left of the killed one's work is finished by the next run without a word.
TEST(DeletesAtOnce, ADeleteKilledBesideAnotherLeavesNothingUntold) {
  const TempFolder temp(TempFolder::Backing::Memory);
  const testing::StateFolder state(temp / "state");
  const std::string work = temp / "work";
  MakeFolders(work + "/d", 1000, 99);
  const std::vector<SeenPath> items{SeenNow(work, "d")};
  Child killed = StartChild(items);
  Child other = StartChild(items);
  (void)!::write(killed.go.Get(), "g", 1);
  (void)!::write(other.go.Get(), "g", 1);
  WaitUntil([&] { return EntriesIn(work + "/d") <= 700; });
  ::kill(killed.pid, SIGKILL);
  EndOf(killed);
  EXPECT_EQ(EndOf(other), "");
  EXPECT_TRUE(FinishInterruptedWork().empty());
  EXPECT_FALSE(fs::exists(work + "/d")) << EntriesIn(work + "/d") << " entries left in it";
  EXPECT_EQ(EntriesIn(temp / "state/Veltrum3/work"), 0u) << "records left";
}

}  // namespace
}  // namespace veltrum::platform
