// A piece of work run in a child process traced through its system calls and killed
// with SIGKILL as it enters one of them: what a crash, the memory killer or a power cut
// leaves at that step. A test tries every step in turn, until the work ends first. The
// same tracing counts the calls a piece of work makes: the work it does, whatever the
// machine's speed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace veltrum::testing {

// A system call as the child enters it: its number (SYS_...) and arguments.
struct SystemCall {
  long number = 0;
  std::uint64_t arguments[6] = {};
};

enum class StepOutcome {
  Killed,    // the child was killed on entering the step
  Finished,  // it ended before it reached the step
  Untraced,  // the child could not be traced here
};

// Runs `work` in a child and kills it on entering the `step`th (from 1) system call for
// which `isStep` is true. The child ends with _exit after the work; `work` must not
// return into the test's own code.
StepOutcome RunKilledAtStep(const std::function<void()>& work, const std::function<bool(const SystemCall&)>& isStep,
                            int step);

// Runs `work` in a traced child to its end; how many system calls it made (those
// `isCounted` is true for), none where the child could not be traced. `work` must not
// return into the test's own code.
std::optional<long> CountSystemCalls(const std::function<void()>& work,
                                     const std::function<bool(const SystemCall&)>& isCounted);

// The calls that change a file system: a folder, a node or a link made, a rename, an
// unlink, a write, a file opened to be made.
bool ChangesFiles(const SystemCall& call);

}  // namespace veltrum::testing
