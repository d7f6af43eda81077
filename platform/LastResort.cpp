#include "platform/LastResort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>

#include "platform/DebugLog.h"
#include "platform/ProcessEnd.h"
#include "platform/UniqueFd.h"
#include "platform/WriteTarget.h"
#include "platform/detail/LocalTm.h"

namespace veltrum::platform {
namespace {

// The debug log's place, opened while there was memory: its folder, held for the run,
// and the file's name in it.
struct LogPlace {
  UniqueFd folder;
  char name[256] = {};
};

LogPlace& PreparedLog() {
  static LogPlace place;
  return place;
}

std::terminate_handler previousTerminate = nullptr;

// Writes the pieces in one go, as far as the descriptor takes them.
void WritePieces(int fd, iovec* pieces, int count) noexcept {
  while (count > 0) {
    ssize_t written = ::writev(fd, pieces, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    while (count > 0 && static_cast<std::size_t>(written) >= pieces->iov_len) {
      written -= static_cast<ssize_t>(pieces->iov_len);
      ++pieces;
      --count;
    }
    if (count > 0) {
      pieces->iov_base = static_cast<char*>(pieces->iov_base) + written;
      pieces->iov_len -= static_cast<std::size_t>(written);
    }
  }
}

iovec Piece(const char* text, std::size_t size) { return {const_cast<char*>(text), size}; }

// The line in the debug log's own form ("yyyymmdd hhnnss L0 text", CR LF), through the
// place prepared at start: no link is followed, and only a regular file is written.
void TellDebugLog(std::string_view text) noexcept {
  const LogPlace& place = PreparedLog();
  if (!place.folder || !DebugLogEnabled.load(std::memory_order_relaxed)) return;
  const UniqueFd file(::openat(place.folder.Get(), place.name,
                               O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
  struct stat facts {};
  if (!file || ::fstat(file.Get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return;
  const std::tm now = LocalTimeNow();
  char stamp[32];
  const std::size_t stampSize = std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S L0 ", &now);
  iovec pieces[] = {Piece(stamp, stampSize), Piece(text.data(), text.size()), Piece("\r\n", 2)};
  WritePieces(file.Get(), pieces, 3);
}

// An error nobody caught ends the process here. Out of memory is a limit the machine
// sets: told, and a failure; anything else is a fault, left to the usual abort.
[[noreturn]] void OnTerminate() {
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    } catch (...) {
    }
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

void PrepareLastResort() {
  previousTerminate = std::set_terminate(OnTerminate);
  if (!DebugLogEnabled.load(std::memory_order_relaxed)) return;
  WriteTarget place = OpenWriteTarget(DebugLogFileName());
  LogPlace& log = PreparedLog();
  if (!place.Found() || place.name.size() >= sizeof log.name) return;
  std::memcpy(log.name, place.name.c_str(), place.name.size() + 1);
  log.folder = std::move(place.folder);
}

void TellWithoutMemory(std::string_view text) noexcept {
  static constexpr char kLead[] = "Veltrum: ";
  iovec pieces[] = {Piece(kLead, sizeof kLead - 1), Piece(text.data(), text.size()), Piece("\n", 1)};
  WritePieces(STDERR_FILENO, pieces, 3);
  TellDebugLog(text);
}

void EndOutOfMemory() noexcept {
  TellWithoutMemory("Out of memory");
  EndProcessNow(1);
}

}  // namespace veltrum::platform
