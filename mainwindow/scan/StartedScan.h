// A scan whose engines are made and whose threads run: the window starts a scan the
// moment its targets are known (a command-line target's even before the window is
// built) and waits for it, with its progress on screen, once it can show it.
// Window-free.
#pragma once

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "mainwindow/scan/ScanPlan.h"
#include "mainwindow/scan/ScanThread.h"
#include "mainwindow/shared/ScanTargets.h"
#include "platform/PortableDevices.h"
#include "scan/FinishedScan.h"
#include "scan/ScanSource.h"
#include "scan/VolumeAccess.h"

namespace veltrum::scan {
class TNTFS_FILES;
}

namespace veltrum::mainwindow {

// What the engines are made with.
struct TEngineOptions {
  scan::TVolumeAccess Volumes = scan::SystemVolumeAccess();  // how a place is read
  std::shared_ptr<platform::PortableDeviceBackend> Devices;  // for device targets
  bool ShiftHeld = false;  // sampled on the UI thread just before the engines are made
  scan::TShiftBeep ShiftBeep;
  bool ShowMaxModifiedDate = false;  // for the engine of a single target
  TAfterScanProgress AfterProgress;   // empty: nothing
};

// Whether Shift is held now, as the keyboard tells the UI thread.
bool ShiftHeldOnKeyboard();

class TStartedScan {
 public:
  // Makes one engine per target, in order (a constructor's exception passes through,
  // freeing the engines made before it), then starts a thread for each.
  TStartedScan(std::vector<TScanTarget> targets, const TEngineOptions& options);
  // Cancels the engines still held here and waits for every thread to end.
  ~TStartedScan();
  // Asks every engine still held here to stop; callable while the threads run.
  void Cancel();
  TStartedScan(const TStartedScan&) = delete;
  TStartedScan& operator=(const TStartedScan&) = delete;

  std::span<const TScanTarget> Targets() const { return targets_; }
  // Per target: the paths the window keeps (the current target, the monitored folder).
  std::span<const TScanPlan> Plans() const { return plans_; }
  std::span<const std::unique_ptr<scan::TNTFS_FILES>> Engines() const { return engines_; }
  // Whether every thread has ended (nobody need have waited).
  bool Finished() const { return threads_->AllTerminated(); }
  // The results, handed to their owner once every thread has ended.
  std::vector<std::unique_ptr<scan::TFinishedScan>> TakeResults();
  // Returns once every thread has ended; see TScanThreads::Wait.
  void Wait(const TScanThreads::ProgressHandler& onProgress) { threads_->Wait(onProgress); }
  // Since the threads started.
  std::int64_t ElapsedMs() const { return elapsed_.elapsed(); }

 private:
  std::vector<TScanTarget> targets_;
  std::vector<TScanPlan> plans_;
  std::vector<std::unique_ptr<scan::TNTFS_FILES>> engines_;
  std::unique_ptr<TScanThreads> threads_;  // ends before the engines it runs
  QElapsedTimer elapsed_;
};

}  // namespace veltrum::mainwindow
