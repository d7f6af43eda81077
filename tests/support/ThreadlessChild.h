// A child process that cannot start a thread, as under a limit the machine sets: the
// user's process limit (RLIMIT_NPROC, which counts every thread of the user's programs)
// lowered to one. Root is not bound by it, so a test run as root has the child become a
// user of its own first, whom no other process belongs to.
#pragma once

#include <functional>

namespace veltrum::testing {

// Forks; the child runs `body` under the limit and ends with what it returns. The child's
// exit code; -1 when it did not end by itself, 125 when the limit could not be set.
int RunWithoutThreads(const std::function<int()>& body);

}  // namespace veltrum::testing
