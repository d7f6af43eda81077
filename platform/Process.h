// Facts of the running process and machine: its executable, its arguments, the user,
// the machine's names, and the priority of the calling thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veltrum::platform {

// The running executable's full path; empty when the kernel does not say.
std::string ExecutablePath();
// The full path of the file mapped into the process at `address` (the executable or a
// shared library holding that code or data), from /proc/self/maps; empty when no file
// is mapped there.
std::string MappedFileAt(const void* address);

// The process's arguments without the program name, as the kernel holds them.
std::vector<std::string> ProcessArguments();

// The real user id of the process.
unsigned CurrentUserId();
// The effective user id: whose rights the process's file accesses use.
unsigned EffectiveUserId();
// The user's login name; the number as text when the user database does not know it.
std::string UserNameOf(unsigned userId);

// The process's id, and whether a process of that id is running now (in this process's
// view of the machine: its PID namespace).
int CurrentProcessId();
bool ProcessIsRunning(int processId);

// Asks for a nice value for the calling thread; a refusal (no privilege) is ignored,
// as the thread then runs at its normal priority.
void RequestThreadPriority(int niceValue) noexcept;

// A write past the file-size limit then fails with EFBIG, which the writer reports,
// instead of ending the process by a signal.
void IgnoreFileSizeLimitSignal() noexcept;

// uname(2): kernel name, release and machine ("x86_64"); empty fields when unknown.
struct SystemNames {
  std::string system;
  std::string release;
  std::string version;
  std::string machine;
  std::string host;
};
SystemNames QuerySystemNames();

// The soft limit of open descriptors; 1024 when it is unlimited or unknown.
std::size_t OpenFileLimit();

// Logical processors online (1 when unknown).
unsigned ProcessorCount();
// Logical processors the process may run on (its affinity mask, as taskset or a
// container's CPU set narrows it); ProcessorCount() when the mask cannot be read.
unsigned UsableProcessorCount();
// The size of a memory page in bytes.
std::size_t PageSize();

// The process's resident set in bytes now, from /proc/self/statm; 0 when unknown.
std::size_t ResidentBytes();

}  // namespace veltrum::platform
