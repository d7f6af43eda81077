#include "tests/support/KilledAtStep.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrum::testing {

namespace {

// Runs `work` in a traced child and hands each system call it enters to `atCall`, which
// ends the child by returning true. Finished when the work ended first, Killed when
// `atCall` ended it.
StepOutcome TraceChild(const std::function<void()>& work, const std::function<bool(const SystemCall&)>& atCall) {
  const pid_t child = ::fork();
  if (child < 0) return StepOutcome::Untraced;
  if (child == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    work();
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
      ::ptrace(PTRACE_SETOPTIONS, child, nullptr, long(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return StepOutcome::Untraced;
  }
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0 || ::waitpid(child, &status, 0) != child) break;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return StepOutcome::Finished;
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) break;
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    SystemCall call;
    call.number = long(info.entry.nr);
    for (int i = 0; i < 6; ++i) call.arguments[i] = info.entry.args[i];
    if (atCall(call)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return StepOutcome::Killed;
    }
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return StepOutcome::Untraced;
}

}  // namespace

StepOutcome RunKilledAtStep(const std::function<void()>& work, const std::function<bool(const SystemCall&)>& isStep,
                            int step) {
  int seen = 0;
  return TraceChild(work, [&](const SystemCall& call) { return isStep(call) && ++seen == step; });
}

std::optional<long> CountSystemCalls(const std::function<void()>& work,
                                     const std::function<bool(const SystemCall&)>& isCounted) {
  long count = 0;
  const StepOutcome outcome = TraceChild(work, [&](const SystemCall& call) {
    count += isCounted(call) ? 1 : 0;
    return false;
  });
  if (outcome != StepOutcome::Finished) return std::nullopt;
  return count;
}

bool ChangesFiles(const SystemCall& call) {
  switch (call.number) {
    case SYS_mkdirat:
    case SYS_mknodat:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlinkat:
    case SYS_linkat:
    case SYS_symlinkat:
    case SYS_write:
    case SYS_pwrite64:
      return true;
    case SYS_openat: return (call.arguments[2] & O_CREAT) != 0;
    default: return false;
  }
}

}  // namespace veltrum::testing
