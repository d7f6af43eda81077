// The debug log: one text file per run, one line per event, written only when the
// program was started with --debug (or --debug=1). Its name carries the run's start
// time; a run started in the second of another takes the next free name after it
// ("-2", "-3", ...), so no two runs share a file.
//
// Lines read "yyyymmdd hhnnss L<level> <text>" in local time, end in CR LF and are
// UTF-8. The file is opened and closed for every line, so nothing already logged is
// lost in a crash. Its name is easy to guess, so it is reached as a write is: another
// user's link in its place or on the way is not followed. DebugLog is called from the
// UI, scan and decoder threads and from destructors, so it never throws: a failure to
// write is reported once on stderr.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace veltrum::platform {

extern std::atomic<bool> DebugLogEnabled;

// Fixes the log's folder and file name from the time of the call and the user's
// configuration folder ($XDG_CONFIG_HOME/Veltrum3/DebugLogs). Called once at start-up;
// DebugLog calls it itself when nobody did. The first line makes the file, new.
void InitDebugLog();

std::string DebugLogFolder();
// The run's file: once the first line is written, the name it took.
std::string DebugLogFileName();

void DebugLog(std::string_view text, int level = 0) noexcept;
void DebugLog(std::u16string_view text, int level = 0) noexcept;

}  // namespace veltrum::platform
