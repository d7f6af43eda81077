#include "platform/MountTableWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/DebugLog.h"
#include "platform/Threads.h"

namespace veltrum::platform {
namespace {

// Reading the table to its end takes the change as seen (the next poll waits again).
void Consume(int fd) {
  char buffer[4096];
  if (::lseek(fd, 0, SEEK_SET) < 0) return;
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

MountTableWatch::MountTableWatch(std::shared_ptr<MainThread> mainThread, std::function<void()> onChange,
                                 const std::string& mountTable)
    : mainThread_(std::move(mainThread)),
      onChange_(std::make_shared<std::function<void()>>(std::move(onChange))),
      table_(::open(mountTable.c_str(), O_RDONLY | O_CLOEXEC)),
      wake_(::eventfd(0, EFD_CLOEXEC)) {
  if (!table_ || !wake_ || !mainThread_) {
    DebugLog("Mount table not watched: " + mountTable);
    return;
  }
  Consume(table_.Get());
  try {
    worker_ = StartThread([this] { Wait(); });
  } catch (const std::system_error& e) {
    // A limit on threads or memory: the drive list is not refreshed on its own.
    failure_ = e.what();
    DebugLog("Mount table not watched: " + mountTable + ": " + failure_);
  }
}

MountTableWatch::~MountTableWatch() {
  *onChange_ = nullptr;
  if (!worker_.joinable()) return;
  const std::uint64_t one = 1;
  (void)!::write(wake_.Get(), &one, sizeof one);
  worker_.join();
}

void MountTableWatch::Wait() {
  for (;;) {
    pollfd fds[2] = {{table_.Get(), POLLPRI, 0}, {wake_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & (POLLPRI | POLLERR)) == 0) continue;
    Consume(table_.Get());
    try {
      mainThread_->Post([weak = std::weak_ptr<std::function<void()>>(onChange_)] {
        const std::shared_ptr<std::function<void()>> onChange = weak.lock();
        if (onChange && *onChange) (*onChange)();
      });
    } catch (const std::exception& e) {
      // No memory to hand the change over: nothing may leave a thread's body; the next
      // change is handed over again.
      DebugLog(std::string("Mount table change not handed over: ") + e.what());
    }
  }
}

}  // namespace veltrum::platform
