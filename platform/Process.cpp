#include "platform/Process.h"

#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <csignal>
#include <cstdio>

#include "platform/DataFile.h"

namespace veltrum::platform {

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (std::size_t(length) < buffer.size()) return std::string(buffer.data(), std::size_t(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string MappedFileAt(const void* address) {
  std::string maps;
  if (ReadDataFile("/proc/self/maps", maps, std::uint64_t(64) << 20) != DataFileFailure::None) return {};
  const auto wanted = reinterpret_cast<std::uintptr_t>(address);
  std::size_t start = 0;
  while (start < maps.size()) {
    std::size_t end = maps.find('\n', start);
    if (end == std::string::npos) end = maps.size();
    // "start-end perms offset dev inode   path": the path begins at the first "/".
    const std::string_view line(maps.data() + start, end - start);
    start = end + 1;
    std::uintptr_t low = 0, high = 0;
    const char* dash = std::from_chars(line.data(), line.data() + line.size(), low, 16).ptr;
    if (dash == line.data() + line.size() || *dash != '-') continue;
    std::from_chars(dash + 1, line.data() + line.size(), high, 16);
    const std::size_t path = line.find('/');
    if (wanted >= low && wanted < high && path != std::string_view::npos) return std::string(line.substr(path));
  }
  return {};
}

std::vector<std::string> ProcessArguments() {
  std::string raw;
  // /proc reports size 0 for its files, so the bound is what is read, not announced.
  if (ReadDataFile("/proc/self/cmdline", raw, std::uint64_t(16) << 20) != DataFileFailure::None) return {};
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    arguments.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());  // the program name
  return arguments;
}

unsigned CurrentUserId() { return unsigned(::getuid()); }

unsigned EffectiveUserId() { return unsigned(::geteuid()); }

std::string UserNameOf(unsigned userId) {
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid_t(userId), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(userId);
}

int CurrentProcessId() { return int(::getpid()); }

bool ProcessIsRunning(int processId) {
  // EPERM: it runs, as another user.
  return processId > 0 && (::kill(pid_t(processId), 0) == 0 || errno == EPERM);
}

void RequestThreadPriority(int niceValue) noexcept {
  ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), niceValue);
}

void IgnoreFileSizeLimitSignal() noexcept { std::signal(SIGXFSZ, SIG_IGN); }

SystemNames QuerySystemNames() {
  struct utsname names {};
  if (::uname(&names) != 0) return {};
  return SystemNames{names.sysname, names.release, names.version, names.machine, names.nodename};
}

std::size_t OpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  return std::size_t(limit.rlim_cur);
}

unsigned ProcessorCount() {
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? unsigned(count) : 1;
}

unsigned UsableProcessorCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) != 0) return ProcessorCount();
  const int count = CPU_COUNT(&mask);
  return count > 0 ? unsigned(count) : 1;
}

std::size_t PageSize() {
  const long size = ::sysconf(_SC_PAGESIZE);
  return size > 0 ? std::size_t(size) : 4096;
}

std::size_t ResidentBytes() {
  std::string statm;
  if (ReadDataFile("/proc/self/statm", statm, 4096) != DataFileFailure::None) return 0;
  unsigned long long pages = 0, resident = 0;
  if (std::sscanf(statm.c_str(), "%llu %llu", &pages, &resident) != 2) return 0;
  return std::size_t(resident) * PageSize();
}

}  // namespace veltrum::platform
