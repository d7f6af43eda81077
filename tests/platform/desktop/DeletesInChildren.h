// Deletes of this user at once, each in a child process of its own, as two windows or
// two instances delete, with what each told.
#pragma once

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

namespace veltrum::testing {

using platform::DeletionFailure;
using platform::SeenPath;
using platform::UniqueFd;

// The lines a delete told, one per failure: "changed " before one that found another
// item, what it counted left unseen and the unseen it named.
inline std::string Told(const std::vector<DeletionFailure>& failures) {
  std::string text;
  for (const DeletionFailure& failure : failures) {
    text += (failure.changed ? "changed " : "") + failure.path + ": " + failure.reason.English();
    if (failure.unseenLeft > 0) text += " (" + std::to_string(failure.unseenLeft) + " unseen left)";
    for (const std::string& unseen : failure.unseenNamed) text += " " + unseen;
    text += "\n";
  }
  return text;
}

inline std::size_t EntriesIn(const std::string& folder) {
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) ++count;
  return count;
}

// Looks `every` while whether `done` holds, for a minute at most.
inline void WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(every);
}

// A delete in a child process of its own, waiting for its go.
struct DeleteChild {
  pid_t pid = -1;
  UniqueFd go;       // written to start it
  UniqueFd results;  // what it told
};

inline DeleteChild StartDeleteChild(const std::vector<SeenPath>& items) {
  int go[2];
  int results[2];
  if (::pipe(go) != 0 || ::pipe(results) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(go[1]);
    char byte = 0;
    (void)!::read(go[0], &byte, 1);
    const std::string text = Told(platform::DeleteAsSeen(items));
    (void)!::write(results[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(results[1]);
  return {pid, UniqueFd(go[1]), UniqueFd(results[0])};
}

inline void Go(DeleteChild& child) { (void)!::write(child.go.Get(), "g", 1); }

// What the child told, once it ended.
inline std::string EndOf(DeleteChild& child) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(child.results.Get(), buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the run did not end well\n";
}

// Runs the two lists of items in processes of their own: the first, and the second once
// `secondWhen` holds; what each told. Two deletes are at once only when each began its
// record (in the folder `records`) before the other ended: the first waits, stopped,
// until the second's record is there, however long a busy machine keeps the second
// from starting. The first's record is looked for every millisecond, so that a short
// list is not done before the second starts.
inline std::vector<std::string> DeleteAtOnce(const std::vector<SeenPath>& first, const std::vector<SeenPath>& second,
                                             const std::function<bool()>& secondWhen, const std::string& records) {
  DeleteChild children[] = {StartDeleteChild(first), StartDeleteChild(second)};
  Go(children[0]);
  WaitUntil([&] { return EntriesIn(records) >= 1; }, std::chrono::milliseconds(1));
  WaitUntil(secondWhen);
  ::kill(children[0].pid, SIGSTOP);
  Go(children[1]);
  WaitUntil([&] { return EntriesIn(records) >= 2; });
  ::kill(children[0].pid, SIGCONT);
  return {EndOf(children[0]), EndOf(children[1])};
}

}  // namespace veltrum::testing
