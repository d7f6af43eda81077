#include "platform/Threads.h"

namespace veltrum::platform {

void ThrowThreadNotStarted(int error) { throw std::system_error(error, std::generic_category()); }

namespace detail {

std::thread StartThreadFor(std::unique_ptr<ThreadWork> work) {
  try {
    return std::thread([work = std::move(work)] { work->Run({}); });
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

std::jthread StartStoppableThreadFor(std::unique_ptr<ThreadWork> work) {
  try {
    return std::jthread([work = std::move(work)](std::stop_token stop) { work->Run(std::move(stop)); });
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

std::future<void> StartTaskThreadFor(std::unique_ptr<ThreadWork> work) {
  try {
    return std::async(std::launch::async, [work = std::move(work)] { work->Run({}); });
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

}  // namespace detail

}  // namespace veltrum::platform
