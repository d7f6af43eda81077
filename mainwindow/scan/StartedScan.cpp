#include "mainwindow/scan/StartedScan.h"

#include <QGuiApplication>

#include "platform/DebugLog.h"
#include "platform/toolkit/NativePath.h"
#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

bool ShiftHeldOnKeyboard() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

namespace {

// The debug log's line for how a target is read: its table (fast), a dump of it, or its
// folders one by one (a drive, a folder, a mount handed over, a device, a listing).
void LogHowScanned(const TScanTarget& target, const TScanPlan& plan) {
  const std::string path = platform::NativePath(plan.CurrentDrive);
  if (std::holds_alternative<scan::TVolumeSource>(plan.Source)) {
    platform::DebugLog("Fast scan of " + path);
  } else if (std::holds_alternative<scan::TDumpSource>(plan.Source)) {
    platform::DebugLog("MFT dump scan of " + path);
  } else if (target.Type == DT_CSVFILE) {
    platform::DebugLog("CSV scan of " + path);
  } else if (scan::IsDriveType(target.Type)) {
    platform::DebugLog("Slow scan of " + path);
  } else {
    platform::DebugLog("Folder/subst/network/MTP scan");
  }
}

}  // namespace

TStartedScan::TStartedScan(std::vector<TScanTarget> targets, const TEngineOptions& options)
    : targets_(std::move(targets)) {
  for (const TScanTarget& target : targets_) {
    TScanPlan plan = PlanScan(target.Type, target.RootPath, target.Device, options.Volumes);
    LogHowScanned(target, plan);
    if (auto* slow = std::get_if<scan::TSlowSource>(&plan.Source)) slow->Devices = options.Devices;
    engines_.push_back(std::visit(
        [&](const auto& source) {
          return std::make_unique<scan::TNTFS_FILES>(source, options.ShiftHeld, options.ShiftBeep);
        },
        plan.Source));
    scan::TNTFS_FILES& engine = *engines_.back();
    if (targets_.size() == 1) {
      engine.FShowMaxModifiedDate = options.ShowMaxModifiedDate;
    } else if (scan::IsDriveType(target.Type)) {
      engine.index = static_cast<std::int32_t>(engines_.size() - 1);
    }
    plans_.push_back(std::move(plan));
  }
  platform::DebugLog(std::string("ShowMaxModifiedDate=") + (options.ShowMaxModifiedDate ? "1" : "0"));
  std::vector<scan::TNTFS_FILES*> engines;
  for (const auto& engine : engines_) engines.push_back(engine.get());
  threads_ = std::make_unique<TScanThreads>(engines, options.AfterProgress);
  elapsed_.start();
  threads_->Start();
}

std::vector<std::unique_ptr<scan::TFinishedScan>> TStartedScan::TakeResults() {
  std::vector<std::unique_ptr<scan::TFinishedScan>> results;
  for (std::unique_ptr<scan::TNTFS_FILES>& engine : engines_) {
    results.push_back(std::make_unique<scan::TFinishedScan>(std::move(engine)));
  }
  engines_.clear();
  return results;
}

TStartedScan::~TStartedScan() {
  // A scan nobody took over (the window never showed): stop it rather than wait for it.
  Cancel();
}

void TStartedScan::Cancel() {
  for (const auto& engine : engines_) engine->CancelProcess();
}

}  // namespace veltrum::mainwindow
