// A USB event source for tests: events pushed by the test become readable through an
// eventfd, as udev's become readable through its socket.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <memory>

#include "platform/UsbEvents.h"

namespace veltrum::scan::testing {

class FakeUsbEvents : public platform::UsbEventSource {
 public:
  struct Queue {
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::deque<platform::UsbEvent> events;
    int received = 0;
    ~Queue() { ::close(fd); }
    void Push(platform::UsbEvent event) {
      events.push_back(std::move(event));
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
    }
  };

  explicit FakeUsbEvents(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}

  int Fd() const override { return queue_->fd; }

  std::optional<platform::UsbEvent> Receive() override {
    if (queue_->events.empty()) {
      std::uint64_t count = 0;
      [[maybe_unused]] ssize_t got = ::read(queue_->fd, &count, sizeof count);
      return std::nullopt;
    }
    platform::UsbEvent event = std::move(queue_->events.front());
    queue_->events.pop_front();
    ++queue_->received;
    return event;
  }

 private:
  std::shared_ptr<Queue> queue_;
};

}  // namespace veltrum::scan::testing
