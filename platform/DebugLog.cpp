#include "platform/DebugLog.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/DataFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/WriteTarget.h"
#include "platform/detail/LocalTm.h"
#include "platform/pure/FileNames.h"

namespace veltrum::platform {

std::atomic<bool> DebugLogEnabled{false};

namespace {

// Runs started in one second share their start time; more of them than this are not.
constexpr int kMaxRunsInOneSecond = 1000;

struct LogState {
  std::mutex lock;
  std::string folder;
  std::string stem;      // the name from the start time, without ".log"
  std::string fileName;  // the stem's, until the first line claims the file
  bool claimed = false;
  std::uint64_t device = 0;  // with inode, which file the run made
  std::uint64_t inode = 0;
  bool failureReported = false;
};

LogState& State() {
  static LogState state;
  return state;
}

void InitLocked(LogState& state) {
  const std::tm start = LocalTimeNow();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &start);
  state.folder = platform::JoinPath(platform::UserConfigFolder(), "Veltrum3/DebugLogs");
  state.stem = std::string("veltrumlog") + stamp;
  state.fileName = platform::JoinPath(state.folder, state.stem + ".log");
  state.claimed = false;
}

// Makes the run's file, new, under the first free name: the start time's, else with
// "-2", "-3", ... after it, so that a run started in the second of another never writes
// into that one's file. Whatever lies under a name taken (a link too) is left alone.
bool ClaimFile(LogState& state) {
  const WriteTarget logs = OpenFolderChain(state.folder, MissingFolders::Made);
  if (!logs.Found()) return false;
  for (int run = 1; run <= kMaxRunsInOneSecond; ++run) {
    std::string name = state.stem;
    if (run > 1) name.append(1, '-').append(std::to_string(run));
    name.append(".log");
    if (const UniqueFd made = CreateNewFileAt(logs.folder.Get(), name)) {
      const FileFacts facts = StatusOfOpen(made.Get());
      state.device = facts.device;
      state.inode = facts.inode;
      state.fileName = platform::JoinPath(state.folder, name);
      state.claimed = true;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The log's name is easy to guess: it is reached as every write is (WriteTarget.h), so
// a link another user put in its place, or on the way to it, is never followed, and only
// the file the run made is written: whoever may write the folder may put another under
// its name, a hard link to a file of the user's among them.
bool AppendLine(const LogState& state, const std::string& line) {
  const WriteTarget place = OpenWriteTarget(state.fileName, MissingFolders::Made);
  if (!place.Found()) return false;
  UniqueFd file = OpenForAppendingAt(place.folder.Get(), place.name);
  if (!file) return false;
  const FileFacts facts = StatusOfOpen(file.Get());
  return facts.device == state.device && facts.inode == state.inode && WriteAll(file.Get(), line) &&
         CloseChecked(file);
}

}  // namespace

void InitDebugLog() {
  LogState& state = State();
  std::lock_guard guard(state.lock);
  InitLocked(state);
}

std::string DebugLogFolder() {
  LogState& state = State();
  std::lock_guard guard(state.lock);
  if (state.folder.empty()) InitLocked(state);
  return state.folder;
}

std::string DebugLogFileName() {
  LogState& state = State();
  std::lock_guard guard(state.lock);
  if (state.fileName.empty()) InitLocked(state);
  return state.fileName;
}

void DebugLog(std::string_view text, int level) noexcept {
  if (!DebugLogEnabled.load(std::memory_order_relaxed)) return;
  try {
    const std::tm now = LocalTimeNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &now);
    std::string line = std::string(stamp) + " L" + std::to_string(level) + " ";
    line.append(text);
    line.append("\r\n");

    LogState& state = State();
    std::lock_guard guard(state.lock);
    if (state.fileName.empty()) InitLocked(state);
    const bool written = (state.claimed || ClaimFile(state)) && AppendLine(state, line);
    if (!written && !state.failureReported) {
      state.failureReported = true;
      std::fprintf(stderr, "Veltrum: cannot write the debug log %s\n", state.fileName.c_str());
    }
  } catch (...) {
    // Out of memory while formatting a line: the event is lost, the caller is not.
  }
}

void DebugLog(std::u16string_view text, int level) noexcept {
  if (!DebugLogEnabled.load(std::memory_order_relaxed)) return;
  try {
    DebugLog(platform::EncodeFileName(text), level);
  } catch (...) {
  }
}

}  // namespace veltrum::platform
