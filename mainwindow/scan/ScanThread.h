// TMFTThread: the scan pass and folder totals of one engine on a thread of its own,
// publishing its progress for the UI thread to read; and TScanThreads, the threads of
// one scan, which the UI thread waits for in an event loop woken by the threads.
//
// A scan thread never waits for the window: a report only stores the engine's counts
// (atomics), and the window reads them on a timer at the display's rate. Handing every
// report over and waiting for it to be shown would stop the scan for each of tens of
// thousands of reports, nearly all of which change nothing on screen.
#pragma once


#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "mainwindow/scan/ScanProgress.h"

class QAbstractEventDispatcher;

namespace veltrum::scan {
class TNTFS_FILES;
}

namespace veltrum::mainwindow {

// Called on a scan thread after each progress report of its engine, once the counts are
// published. Empty in the product; the screen probe holds a scan there so that a cancel
// lands part way.
using TAfterScanProgress = std::function<void(const scan::TNTFS_FILES& engine)>;

class TMFTThread {
 public:
  // Not started; the engine outlives the thread.
  explicit TMFTThread(scan::TNTFS_FILES& engine, TAfterScanProgress afterProgress = {});
  ~TMFTThread();  // joins
  TMFTThread(const TMFTThread&) = delete;
  TMFTThread& operator=(const TMFTThread&) = delete;

  void Start();
  // Once the scan has ended, Terminated() is true and the dispatcher of the thread that
  // waits is woken; it may be named before or after the start, even after the end.
  void WakeOnEnd(QAbstractEventDispatcher* waiting);
  bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
  TThreadProgress Progress() const;
  scan::TNTFS_FILES& Engine() const { return engine_; }

  // The engine's progress event, on the scan thread: publishes the counts, returns at once.
  void ScanThreadProgress(std::int32_t percent, std::int64_t files, std::int64_t folders);

 private:
  void Execute();

  scan::TNTFS_FILES& engine_;
  const TAfterScanProgress afterProgress_;
  std::atomic<std::int32_t> percent_{0};
  std::atomic<std::int64_t> files_{0};
  std::atomic<std::int64_t> folders_{0};
  std::atomic<bool> terminated_{false};
  std::atomic<QAbstractEventDispatcher*> onTerminated_{nullptr};
  std::thread thread_;
};

// The threads of one scan, one per engine.
class TScanThreads {
 public:
  using ProgressHandler = std::function<void(const TCombinedProgress&)>;
  explicit TScanThreads(std::span<scan::TNTFS_FILES* const> engines, const TAfterScanProgress& afterProgress = {});
  ~TScanThreads();  // waits for every thread to end, then joins

  // Starts every thread; they run on while the UI thread goes about other work.
  void Start();
  // Runs an event loop until every thread has ended. onProgress gets the combined
  // progress once per frame of the display meanwhile, and once more at their end.
  void Wait(const ProgressHandler& onProgress);
  void RunAndWait(const ProgressHandler& onProgress) {
    Start();
    Wait(onProgress);
  }
  // Whether every thread has ended.
  bool AllTerminated() const;

 private:
  TCombinedProgress Combined() const;
  void WaitUntilAllTerminated();

  std::vector<std::unique_ptr<TMFTThread>> threads_;
  bool started_ = false;
};

}  // namespace veltrum::mainwindow
