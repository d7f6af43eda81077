// Preloaded (LD_PRELOAD) into a program under test, to make what the C library does when
// a machine's limit is reached happen on purpose, at a chosen moment:
//   VELTRUM_FAIL_THREAD_START=K      the K-th thread the process starts (counted from 1)
//                                    does not start (EAGAIN, as under ulimit -u or -v);
//   VELTRUM_THREAD_STARTS_FILE=PATH  one line is appended to PATH for every start, so a
//                                    test learns how many starts a run makes;
//   VELTRUM_FAIL_TLS_DESTRUCTORS=1   a thread_local destructor cannot be registered: the
//                                    C library then ends the process, as it does when no
//                                    memory is left for that registration.
// Only the threads the program starts itself count: those started through the C++ run
// time (std::thread), as every thread of the program's own is. The toolkit's and other
// libraries' threads start in their own code and always go through.
// Unset, everything goes through.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

long NumberFromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  return text == nullptr ? 0 : std::strtol(text, nullptr, 10);
}

void NoteStart() {
  const char* path = std::getenv("VELTRUM_THREAD_STARTS_FILE");
  if (path == nullptr) return;
  const int file = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) return;
  (void)!::write(file, "started\n", 8);
  ::close(file);
}

// Whether the code at `address` lies in the C++ run time's library.
bool FromTheCppRunTime(void* address) {
  Dl_info where{};
  return ::dladdr(address, &where) != 0 && where.dli_fname != nullptr &&
         std::strstr(where.dli_fname, "libstdc++") != nullptr;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  static std::atomic<long> starts{0};
  if (!FromTheCppRunTime(__builtin_return_address(0))) return real(thread, attributes, body, argument);
  const long failing = NumberFromEnvironment("VELTRUM_FAIL_THREAD_START");
  const long start = ++starts;
  NoteStart();
  if (start == failing) return EAGAIN;
  return real(thread, attributes, body, argument);
}

extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* handle) {
  using Register = int (*)(void (*)(void*), void*, void*);
  static const auto real = reinterpret_cast<Register>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
  if (NumberFromEnvironment("VELTRUM_FAIL_TLS_DESTRUCTORS") != 0) {
    static const char kText[] = "Fatal glibc error: failed to register TLS destructor: out of memory\n";
    (void)!::write(STDERR_FILENO, kText, sizeof kText - 1);
    std::abort();
  }
  return real(destructor, object, handle);
}
