// The one home of starting threads. A thread may fail to start: the user's process limit
// (ulimit -u) counts every thread of the user's programs, and a thread needs memory and
// address space for its stack and its record (ulimit -v). A start here raises
// std::system_error (EAGAIN, or ENOMEM when even the thread's record could not be had)
// whatever went short, so a caller catches one thing and either does the thread's share
// itself or ends the work it stops with the reason: one line and exit code 1 unattended, a
// message in the window. Threads of the toolkit and of other libraries start in their
// own code.
//
// The templates below only package the work; the threads start in Threads.cpp, so that
// its object alone holds a thread start. scripts/check-rules.sh refuses a thread started
// anywhere else in the sources, and scripts/check-build.sh in the objects (a start of
// std::thread, std::jthread or std::async, pthread_create, QThread::start,
// QThreadPool::start), whatever the spelling, but for the objects docs/library-symbols.txt
// names on a `home` line.
#pragma once

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

namespace veltrum::platform {

// Raises std::system_error with `error` for a thread that could not start.
[[noreturn]] void ThrowThreadNotStarted(int error);

namespace detail {

// What a thread started here does, handed to Threads.cpp whatever its type.
class ThreadWork {
 public:
  virtual ~ThreadWork() = default;
  // `stop` is the thread's own stop token for a stoppable thread, none otherwise.
  virtual void Run(std::stop_token stop) = 0;
};

// A body and its arguments, decayed and kept as std::thread keeps them, called as it
// calls them; a stoppable thread hands its stop token first where the body takes one.
template <bool Stoppable, typename Body, typename... Arguments>
class BoundWork final : public ThreadWork {
 public:
  template <typename B, typename... A>
  explicit BoundWork(B&& body, A&&... arguments)
      : body_(std::forward<B>(body)), arguments_(std::forward<A>(arguments)...) {}

  void Run(std::stop_token stop) override {
    std::apply(
        [&](Arguments&... arguments) {
          if constexpr (Stoppable && std::is_invocable_v<Body, std::stop_token, Arguments...>) {
            std::invoke(std::move(body_), std::move(stop), std::move(arguments)...);
          } else {
            std::invoke(std::move(body_), std::move(arguments)...);
          }
        },
        arguments_);
  }

 private:
  Body body_;
  std::tuple<Arguments...> arguments_;
};

template <bool Stoppable, typename Body, typename... Arguments>
std::unique_ptr<ThreadWork> WorkOf(Body&& body, Arguments&&... arguments) {
  try {
    return std::make_unique<BoundWork<Stoppable, std::decay_t<Body>, std::decay_t<Arguments>...>>(
        std::forward<Body>(body), std::forward<Arguments>(arguments)...);
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
}

std::thread StartThreadFor(std::unique_ptr<ThreadWork> work);
std::jthread StartStoppableThreadFor(std::unique_ptr<ThreadWork> work);
// A thread joined when the last future of its result goes (std::async's).
std::future<void> StartTaskThreadFor(std::unique_ptr<ThreadWork> work);

}  // namespace detail

template <typename Body, typename... Arguments>
std::thread StartThread(Body&& body, Arguments&&... arguments) {
  return detail::StartThreadFor(detail::WorkOf<false>(std::forward<Body>(body), std::forward<Arguments>(arguments)...));
}

// A thread that is asked to stop and joined when its object goes (std::jthread).
template <typename Body, typename... Arguments>
std::jthread StartStoppableThread(Body&& body, Arguments&&... arguments) {
  return detail::StartStoppableThreadFor(
      detail::WorkOf<true>(std::forward<Body>(body), std::forward<Arguments>(arguments)...));
}

// A result worked out on a thread of its own, as std::async with launch::async makes it
// (its thread joined when the task goes), or one deferred: worked out by whoever asks
// for it first.
template <typename Result>
class Task {
 public:
  Task() = default;

  bool valid() const { return result_.valid(); }
  // Waits for the result (works it out here when deferred) and hands it over, or raises
  // what the work raised.
  Result get() {
    if (deferred_.valid()) std::exchange(deferred_, {})();
    return result_.get();
  }
  // std::future_status::deferred for a deferred task, as std::future says it.
  template <typename Rep, typename Period>
  std::future_status wait_for(const std::chrono::duration<Rep, Period>& time) const {
    return deferred_.valid() ? std::future_status::deferred : result_.wait_for(time);
  }

  // A task worked out by whoever asks for its result first, on no thread of its own.
  template <typename Body>
  static Task Deferred(Body&& body) {
    Task task;
    task.deferred_ = std::packaged_task<Result()>(std::forward<Body>(body));
    task.result_ = task.deferred_.get_future();
    return task;
  }

 private:
  template <typename Body>
  friend auto StartTask(Body&& body);

  std::future<Result> result_;
  std::packaged_task<Result()> deferred_;  // a deferred task's work, until asked for
  std::future<void> thread_;               // joins the thread when it goes
};

// A result worked out on a thread of its own (as std::async with launch::async).
template <typename Body>
auto StartTask(Body&& body) {
  using Result = std::invoke_result_t<std::decay_t<Body>>;
  Task<Result> task;
  try {
    std::packaged_task<Result()> work(std::forward<Body>(body));
    task.result_ = work.get_future();
    task.thread_ = detail::StartTaskThreadFor(detail::WorkOf<false>(std::move(work)));
  } catch (const std::bad_alloc&) {
    ThrowThreadNotStarted(ENOMEM);
  }
  return task;
}

}  // namespace veltrum::platform
