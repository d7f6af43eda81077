// Values of each thread's own (platform/PerThread.h): one asked for again after its
// thread's end freed it is made afresh, never the freed one handed out; and where no
// thread-exit key can be had, that is what the failure says, and a later use has one
// once a key is free again.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cerrno>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/PerThread.h"

namespace veltrum::platform {
namespace {

// The values alive now, by address.
class Counted {
 public:
  Counted() { Change(this, true); }
  ~Counted() { Change(this, false); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  static bool Alive(const Counted* value) {
    const std::lock_guard hold(Lock());
    return Live().contains(value);
  }
  static std::size_t AliveCount() {
    const std::lock_guard hold(Lock());
    return Live().size();
  }

 private:
  static void Change(const Counted* value, bool alive) {
    const std::lock_guard hold(Lock());
    if (alive) {
      Live().insert(value);
    } else {
      Live().erase(value);
    }
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::set<const Counted*>& Live() {
    static std::set<const Counted*> live;
    return live;
  }
};

struct AfterItsEnd;

// At a thread's end the C library calls each key's freeing in the order the keys were
// made: a key made after the value's asks for the value once it was freed.
TEST(ThisThreads, AValueAskedForAfterItsThreadFreedItIsMadeAfresh) {
  bool aliveWhenAskedAgain = false;
  std::thread thread([&aliveWhenAskedAgain] {
    ThisThreads<Counted, AfterItsEnd>();  // its key is made first
    pthread_key_t later{};
    ASSERT_EQ(::pthread_key_create(&later,
                                   [](void* answer) {
                                     *static_cast<bool*>(answer) =
                                         Counted::Alive(&ThisThreads<Counted, AfterItsEnd>());
                                   }),
              0);
    ASSERT_EQ(::pthread_setspecific(later, &aliveWhenAskedAgain), 0);
  });
  thread.join();
  EXPECT_TRUE(aliveWhenAskedAgain) << "the freed value was handed out";
  EXPECT_EQ(Counted::AliveCount(), 0u) << "the value made afresh is freed too";
}

struct WithoutKeys;

// Every key of the process taken: the failure names what is missing, rather than
// memory; once a key is free again, the value can be had.
TEST(ThisThreads, AThreadExitKeyThatCannotBeMadeIsToldAndTriedAgain) {
  std::vector<pthread_key_t> taken;
  for (pthread_key_t key{}; ::pthread_key_create(&key, nullptr) == 0;) taken.push_back(key);
  ASSERT_FALSE(taken.empty());
  std::string said;
  try {
    ThisThreads<int, WithoutKeys>();
  } catch (const std::bad_alloc& error) {
    said = error.what();
  }
  EXPECT_NE(said.find("thread-exit key"), std::string::npos) << said;
  ASSERT_EQ(::pthread_key_delete(taken.back()), 0);
  taken.pop_back();
  bool had = false;
  try {
    ThisThreads<int, WithoutKeys>() = 7;
    had = ThisThreads<int, WithoutKeys>() == 7;
  } catch (const std::bad_alloc& error) {
    said = error.what();
  }
  for (const pthread_key_t key : taken) ::pthread_key_delete(key);
  EXPECT_TRUE(had) << said;
}

}  // namespace
}  // namespace veltrum::platform
