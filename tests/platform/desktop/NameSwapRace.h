// A process that exchanges names again and again (renameat2 with RENAME_EXCHANGE), as a
// program that swaps files into place does, while a test acts in that folder: names of
// one folder, or a name of one folder with a name of another (a subfolder swapped for
// one from outside). It is killed and reaped when the object goes, whatever the test did.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace veltrum::testing {

class NameSwapRace {
 public:
  // Starts exchanging the pairs of names in `folder`, picked at random; returns once
  // the process runs (Running() says whether it came up within ten seconds).
  NameSwapRace(const std::string& folder, std::vector<std::pair<std::string, std::string>> pairs)
      : NameSwapRace(folder, folder, std::move(pairs)) {}
  // The same with the first name of each pair in `folder`, the second in `otherFolder`.
  NameSwapRace(const std::string& folder, const std::string& otherFolder,
               std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) Race(folder, otherFolder, ready[1]);  // never returns
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    running_ = pid_ > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~NameSwapRace() { Stop(); }
  NameSwapRace(const NameSwapRace&) = delete;
  NameSwapRace& operator=(const NameSwapRace&) = delete;

  bool Running() const { return running_; }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // The child: only system calls from here on, as after a fork of a threaded process.
  [[noreturn]] void Race(const std::string& folder, const std::string& otherFolder, int ready) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const int otherFd = ::open(otherFolder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || otherFd < 0) ::_exit(1);
    unsigned state = 2463534242u;
    for (unsigned round = 0;; ++round) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const auto& [one, other] = pairs_[state % pairs_.size()];
      ::renameat2(fd, one.c_str(), otherFd, other.c_str(), RENAME_EXCHANGE);
      if (round == 100) (void)!::write(ready, "r", 1);
    }
  }

  std::vector<std::pair<std::string, std::string>> pairs_;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace veltrum::testing
