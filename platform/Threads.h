// The one home of starting threads. A thread may fail to start: the user's process limit
// (ulimit -u) counts every thread of the user's programs, and a thread needs memory and
// address space for its stack and its record (ulimit -v). A start here raises
// std::system_error (EAGAIN, or ENOMEM when even the thread's record could not be had)
// whatever went short, so a caller catches one thing and either does the thread's share
// itself or ends the work it stops with the reason: one line and exit code 1 unattended, a
// message in the window. Threads of the toolkit and of other libraries start in their
// own code. scripts/check-rules.sh refuses a thread started anywhere else.
#pragma once

#include <cerrno>
#include <future>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace veltrum::platform {

// Raises std::system_error with `error` for a thread that could not start.
[[noreturn]] void ThrowThreadNotStarted(int error);

template <typename Body, typename... Arguments>
std::thread StartThread(Body&& body, Arguments&&... arguments) {
  try {
    return std::thread(std::forward<Body>(body), std::forward<Arguments>(arguments)...);
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

// A thread that is asked to stop and joined when its object goes (std::jthread).
template <typename Body, typename... Arguments>
std::jthread StartStoppableThread(Body&& body, Arguments&&... arguments) {
  try {
    return std::jthread(std::forward<Body>(body), std::forward<Arguments>(arguments)...);
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

// A result worked out on a thread of its own (std::async with launch::async).
template <typename Body>
auto StartTask(Body&& body) {
  try {
    return std::async(std::launch::async, std::forward<Body>(body));
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

}  // namespace veltrum::platform
