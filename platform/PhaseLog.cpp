#include "platform/PhaseLog.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ErrorText.h"
#include "platform/Files.h"
#include "platform/NamePlacement.h"
#include "platform/WriteTarget.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::platform {

ProcessUsage ProcessUsageNow() noexcept {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return {};
  const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
  return {static_cast<unsigned long long>(usage.ru_minflt), static_cast<unsigned long long>(usage.ru_majflt),
          seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

namespace {

// The file is named from outside and appended to by a run that may be root's, so it is
// reached as every write is (WriteTarget.h): no link another user may have put on the
// way, and a file with other hard links only where no other user can have put its name.
// A terminal or a FIFO (/dev/stderr) is written into as a stream.
UniqueFd OpenPhaseFile(const std::string& path, std::string& refusal) {
  const WriteTarget place = OpenWriteTarget(path, MissingFolders::Refused);
  if (!place.Found()) {
    refusal = place.Refusal();
    return UniqueFd();
  }
  const FileKind kind = LinkStatusAt(place.folder.Get(), place.name).kind;
  UniqueFd file = kind == FileKind::CharacterDevice || kind == FileKind::Fifo
                      ? OpenStreamTarget(place.Path())
                      : OpenForAppendingAt(place.folder.Get(), place.name);
  if (!file) {
    refusal = ErrorText(errno);
  } else if (const FileFacts facts = StatusOfOpen(file.Get()); facts.kind == FileKind::Regular && facts.links > 1) {
    const NamePlacement holder = JudgePlacement(place.folder.Get(), place.folderPath);
    if (!holder.onlyWriter) {
      refusal = "it has other hard links and " + holder.where.English();
      file.Reset();
    }
  }
  return file;
}

}  // namespace

TPhaseLog::TPhaseLog() {
  const char* path = std::getenv("VELTRUM_PHASES");
  if (path == nullptr || *path == '\0') return;
  std::string refusal;
  file_ = OpenPhaseFile(path, refusal);
  // Asked for and not kept: the measurement says so, rather than miss its lines.
  if (!file_) {
    std::fprintf(stderr, "Veltrum: VELTRUM_PHASES: cannot append to %s: %s\n", ShownInput(path).c_str(),
                 refusal.c_str());
  }
}

void TPhaseLog::Mark(std::string_view phase) noexcept {
  if (!file_) return;
  const double at =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const ProcessUsage now = ProcessUsageNow();
  char counts[160];
  const int length = std::snprintf(counts, sizeof counts, " at %.6f minflt %llu majflt %llu user %.3f sys %.3f\n", at,
                                   now.MinorFaults - last_.MinorFaults, now.MajorFaults - last_.MajorFaults,
                                   now.UserSeconds - last_.UserSeconds, now.SystemSeconds - last_.SystemSeconds);
  last_ = now;
  if (length <= 0) return;
  try {
    std::string line = "phase ";
    line.append(phase);
    line.append(counts, std::min<std::size_t>(std::size_t(length), sizeof counts - 1));
    // One write per line, so lines of processes sharing the file stay whole.
    (void)!::write(file_.Get(), line.data(), line.size());
  } catch (...) {
    // Out of memory while measuring: the mark is lost, the run is not.
  }
}

}  // namespace veltrum::platform
