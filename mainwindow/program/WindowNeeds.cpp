#include "mainwindow/program/WindowNeeds.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <memory>

#include "mainwindow/detail/EnglishText.h"
#include "platform/Process.h"
#include "platform/ProcessLimits.h"
#include "scan/ScanThreads.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kPainterStartMs = 5000;

unsigned ThreadsAtLeast(unsigned listingThreads) { return kToolkitThreads + kWindowThreads + listingThreads + 1; }

// The threads whose stacks the address space left has room for, besides the toolkit.
unsigned ThreadsInAddressSpace(const TMachineRoom& room) {
  if (room.AddressSpaceLeft < kToolkitAddressSpace || room.ThreadStackSize == 0) return 0;
  const std::size_t threads = (room.AddressSpaceLeft - kToolkitAddressSpace) / room.ThreadStackSize;
  return unsigned(std::min<std::size_t>(threads, std::numeric_limits<unsigned>::max()));
}

constexpr std::size_t kMebibyte = std::size_t(1) << 20;

QString TooFewThreadsCounted(platform::ThreadLimit limit, unsigned startable, unsigned needed) {
  switch (limit) {
    case platform::ThreadLimit::AddressSpace:
      return T("The limit of address space leaves room for too few threads for the window: %1 could be started, "
               "%2 are needed (ulimit -v).")
          .arg(startable)
          .arg(needed);
    case platform::ThreadLimit::Memory:
      return T("The system has memory for too few threads for the window: %1 could be started, %2 are needed.")
          .arg(startable)
          .arg(needed);
    default:
      return T("The system lets this user start too few threads for the window: %1 could be started, %2 are "
               "needed (ulimit -u).")
          .arg(startable)
          .arg(needed);
  }
}

}  // namespace

QString TooFewThreadsText(platform::ThreadLimit limit) {
  switch (limit) {
    case platform::ThreadLimit::AddressSpace:
      return T("The limit of address space leaves room for too few threads for the window (ulimit -v).");
    case platform::ThreadLimit::Memory: return T("The system has memory for too few threads for the window.");
    default: return T("The system lets this user start too few threads for the window (ulimit -u).");
  }
}

unsigned ThreadsWanted(unsigned listingThreads, unsigned idealPainterThreads) {
  return kToolkitThreads + kWindowThreads + listingThreads + std::max(idealPainterThreads, 1u);
}

TWindowStart JudgeWindowStart(const TMachineRoom& room, unsigned listingThreads, unsigned idealPainterThreads) {
  TWindowStart start;
  const unsigned needed = ThreadsAtLeast(listingThreads);
  // A thread that cannot map its stack does not start: the address space is named where
  // it is what falls short.
  const unsigned mappable = ThreadsInAddressSpace(room);
  const unsigned startable = std::min(room.StartableThreads, mappable);
  if (mappable < needed) {
    start.Shortage = T("The system lets the program map too little memory for the window: %1 MiB of address space "
                       "are left, %2 MiB are needed (ulimit -v).")
                         .arg(room.AddressSpaceLeft / kMebibyte)
                         .arg((kToolkitAddressSpace + needed * room.ThreadStackSize + kMebibyte - 1) / kMebibyte);
  } else if (startable < needed) {
    start.Shortage = TooFewThreadsCounted(room.ThreadLimit, startable, needed);
  } else if (room.FreeDescriptors < kWindowDescriptors) {
    start.Shortage = T("The system lets the program open too few files for the window: %1 more could be opened, "
                       "%2 are needed (ulimit -n).")
                         .arg(room.FreeDescriptors)
                         .arg(kWindowDescriptors);
  }
  start.WindowFits = start.Shortage.isEmpty();
  start.MessageFits = room.StartableThreads >= kToolkitThreads && room.FreeDescriptors >= kMessageDescriptors &&
                     room.AddressSpaceLeft >= kMessageAddressSpace;
  if (start.WindowFits) {
    start.PainterThreads = std::min(std::max(idealPainterThreads, 1u), startable - needed + 1);
  }
  return start;
}

TWindowStart CheckWindowStart() {
  const unsigned listing = scan::FolderListingThreads();
  const unsigned painters = platform::UsableProcessorCount();
  const platform::ThreadRoom threads = platform::ThreadsStartable(ThreadsWanted(listing, painters));
  const TMachineRoom room{threads.startable, platform::FreeDescriptors(), threads.limit, platform::AddressSpaceLeft(),
                          platform::ThreadStackSize()};
  return JudgeWindowStart(room, listing, painters);
}

bool StartPainterThreads(unsigned count) {
  QThreadPool& pool = *QThreadPool::globalInstance();
  pool.setExpiryTimeout(-1);
  pool.setMaxThreadCount(static_cast<int>(count));
  // Each waits until all have started, so that every one is a thread of its own. Shared:
  // a task that never ran must find them still there, should it run after all.
  struct Gate {
    QSemaphore started;
    QSemaphore released;
  };
  const auto gate = std::make_shared<Gate>();
  for (unsigned i = 0; i < count; ++i) {
    pool.start([gate] {
      gate->started.release();
      gate->released.acquire();
    });
  }
  const bool all = gate->started.tryAcquire(static_cast<int>(count), kPainterStartMs);
  gate->released.release(static_cast<int>(count));
  return all;
}

}  // namespace veltrum::mainwindow
