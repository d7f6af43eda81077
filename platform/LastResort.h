// The program's last word when memory has run out where nothing could be put into
// words any more: a message box, a log line built as a string, a thread's report would
// each need memory of their own, and the failure to get it would abort the process. A
// fixed text is written as it is, with no allocation, to standard error and to the
// debug log (its folder opened at start), and the process ends with 1: a run stopped by
// a limit the machine sets ends as a failure that says why, never as an abort.
#pragma once

#include <string_view>

namespace veltrum::platform {

// Opens the debug log's folder for the last word (when the log is on), and makes a
// std::bad_alloc that nobody caught (one that left a thread's body or the program's
// entry) end the process as EndOutOfMemory does, instead of aborting it. Called once at
// start, once the debug log has its first line, before any thread of the program's
// starts.
void PrepareLastResort();

// Writes "Veltrum: `text`" to standard error and, when the log is on, `text` as a line of
// the debug log; allocates nothing. `text` is a fixed text: it is written as it is.
void TellWithoutMemory(std::string_view text) noexcept;

// Tells "Out of memory" as TellWithoutMemory does and ends the process with 1 at once.
[[noreturn]] void EndOutOfMemory() noexcept;

}  // namespace veltrum::platform
