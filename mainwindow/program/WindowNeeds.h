// What the window needs of the machine, checked before it starts. A limit the machine
// sets (the address space, ulimit -v; the user's process limit, which counts threads;
// open files) that leaves less than that is told, and the program ends with 1, rather
// than the window hanging on a thread that never started, the toolkit aborting on a
// descriptor it could not get, or a library crashing on memory it could not map.
//
// Threads: the toolkit's two (the X connection's reader, the session bus), the window's
// own workers (the tree grids' position cache, the portable devices' USB events, the
// mount table, one scan, one folder monitor, the finishing of interrupted work as the
// window starts), the listing threads of the scan that starts with the window, and
// at least one painter thread. The toolkit's image scaling and conversion wait on its
// shared thread pool with no way out, so the pool gets its threads at the start and keeps
// them (StartPainterThreads): it never has to start one later, when the scans may have
// taken what the limit allows. Descriptors: an event queue per thread, the X connection,
// and room for the files, folders and dialogs of a session. Address space: a stack for
// every thread, and the toolkit's own (its plug-ins, fonts and the window's images); the
// painter threads are as many as it leaves room for.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

#include "platform/ProcessLimits.h"

namespace veltrum::mainwindow {

inline constexpr unsigned kToolkitThreads = 2;
inline constexpr unsigned kWindowThreads = 6;
inline constexpr std::size_t kWindowDescriptors = 64;
// A message box alone: the toolkit's threads and the descriptors of its connection.
inline constexpr std::size_t kMessageDescriptors = 32;
// The address space the toolkit takes besides the threads' stacks, with room to spare
// (measured: about 96 MiB from the check to a window at rest); and a message box alone.
inline constexpr std::size_t kToolkitAddressSpace = std::size_t(128) << 20;
inline constexpr std::size_t kMessageAddressSpace = std::size_t(96) << 20;

// What the machine leaves the process now.
struct TMachineRoom {
  unsigned StartableThreads = 0;
  std::size_t FreeDescriptors = 0;
  // What kept more threads from starting, named in the message when too few did.
  platform::ThreadLimit ThreadLimit = platform::ThreadLimit::Processes;
  std::size_t AddressSpaceLeft = SIZE_MAX;             // bytes the process may still map
  std::size_t ThreadStackSize = std::size_t(8) << 20;  // what each thread's stack maps
};

struct TWindowStart {
  bool WindowFits = false;
  bool MessageFits = false;  // when the window does not fit: whether a message box can show
  QString Shortage;          // what is short, in words; empty when the window fits
  unsigned PainterThreads = 0;
};

// The threads worth measuring for: everything the window would use.
unsigned ThreadsWanted(unsigned listingThreads, unsigned idealPainterThreads);
// The judgement, from what the machine leaves.
TWindowStart JudgeWindowStart(const TMachineRoom& room, unsigned listingThreads, unsigned idealPainterThreads);
// Measures the machine now and judges.
TWindowStart CheckWindowStart();

// The limit that let too few threads start, in words, with the command that shows it.
QString TooFewThreadsText(platform::ThreadLimit limit);

// Gives the toolkit's shared thread pool `count` threads now, kept for good; false when
// they did not all start within a few seconds (the pool is then unusable, and the
// process must end without waiting for it).
bool StartPainterThreads(unsigned count);

}  // namespace veltrum::mainwindow
