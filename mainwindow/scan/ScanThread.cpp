#include "mainwindow/scan/ScanThread.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>
#include <utility>

#include "platform/Threads.h"
#include "platform/pure/MessageText.h"
#include "platform/toolkit/EventWait.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"

namespace veltrum::mainwindow {

namespace {

// One frame of the primary screen: reading the counts more often shows nothing more.
int FrameIntervalMs() {
  constexpr double kFallbackHz = 60;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double hz = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : kFallbackHz;
  return std::max(1, static_cast<int>(std::lround(1000 / hz)));
}

}  // namespace

TMFTThread::TMFTThread(scan::TNTFS_FILES& engine, TAfterScanProgress afterProgress)
    : engine_(engine), afterProgress_(std::move(afterProgress)) {}

TMFTThread::~TMFTThread() {
  if (thread_.joinable()) thread_.join();
}

void TMFTThread::WakeOnEnd(QAbstractEventDispatcher* waiting) { onTerminated_.store(waiting); }

void TMFTThread::Start() {
  engine_.OnProgress = [this](std::int32_t, std::int32_t percent, std::int64_t files, std::int64_t folders) {
    ScanThreadProgress(percent, files, folders);
    if (afterProgress_) afterProgress_(engine_);
  };
  try {
    thread_ = platform::StartThread([this] { Execute(); });
  } catch (const std::system_error& e) {
    // A limit on threads or memory: this target ends with the reason, the others go on.
    engine_.SetErrorMessage(
        platform::Said("Cannot start the scan's thread: %1").Part(platform::ExceptionText(e.what())));
    engine_.WasError = true;
    engine_.OnProgress = nullptr;
    terminated_.store(true);
  }
}

TThreadProgress TMFTThread::Progress() const {
  return {percent_.load(std::memory_order_relaxed), files_.load(std::memory_order_relaxed),
          folders_.load(std::memory_order_relaxed), engine_.NumMFTRecords.load(std::memory_order_relaxed)};
}

void TMFTThread::ScanThreadProgress(std::int32_t percent, std::int64_t files, std::int64_t folders) {
  percent_.store(percent, std::memory_order_relaxed);
  files_.store(files, std::memory_order_relaxed);
  folders_.store(folders, std::memory_order_relaxed);
}

void TMFTThread::Execute() {
  try {
    engine_.ProcessMFTRecords(true);
    engine_.CalculateDirSizes(true);
  } catch (const std::exception& error) {
    engine_.SetErrorMessage(scan::FailureMessage(error));
    engine_.WasError = true;
  } catch (...) {
    engine_.SetErrorMessage("unknown error");
    engine_.WasError = true;
  }
  engine_.OnProgress = nullptr;
  // Only a wake-up crosses threads: no event or functor the two threads would share.
  // Both stores are sequentially consistent: a waiter that names its dispatcher after
  // this end sees the end, one that named it before is woken.
  terminated_.store(true);
  if (QAbstractEventDispatcher* waiting = onTerminated_.load()) waiting->wakeUp();
}

TScanThreads::TScanThreads(std::span<scan::TNTFS_FILES* const> engines, const TAfterScanProgress& afterProgress) {
  for (scan::TNTFS_FILES* engine : engines) {
    if (engine) threads_.push_back(std::make_unique<TMFTThread>(*engine, afterProgress));
  }
}

TScanThreads::~TScanThreads() {
  // Join only once every thread has ended: the window stays live meanwhile.
  if (started_) WaitUntilAllTerminated();
}

bool TScanThreads::AllTerminated() const {
  for (const auto& thread : threads_) {
    if (!thread->Terminated()) return false;
  }
  return true;
}

void TScanThreads::WaitUntilAllTerminated() {
  // Woken by each ending thread, the UI live meanwhile. A wake-up that comes before the
  // wait is kept by the dispatcher, so none is lost.
  QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;  // no event loop to keep alive: the threads' destructors join
  for (auto& thread : threads_) thread->WakeOnEnd(dispatcher);
  toolkit::ProcessEventsUntil([this] { return AllTerminated(); });
}

TCombinedProgress TScanThreads::Combined() const {
  std::vector<TThreadProgress> reports;
  reports.reserve(threads_.size());
  for (const auto& thread : threads_) reports.push_back(thread->Progress());
  return AggregateProgress(reports);
}

void TScanThreads::Start() {
  // A thread that ends before anyone waits wakes nobody: the wait looks first.
  for (auto& thread : threads_) thread->Start();
  started_ = true;
}

void TScanThreads::Wait(const ProgressHandler& onProgress) {
  QTimer frames;
  frames.setInterval(FrameIntervalMs());
  if (onProgress) {
    QObject::connect(&frames, &QTimer::timeout, [this, &onProgress] { onProgress(Combined()); });
  }
  frames.start();
  WaitUntilAllTerminated();
  frames.stop();
  if (onProgress) onProgress(Combined());
}

}  // namespace veltrum::mainwindow
