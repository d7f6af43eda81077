#include "mainwindow/scan/StartedScan.h"

#include <QGuiApplication>

#include "scan/NtfsFiles.h"

namespace veltrum::mainwindow {

bool ShiftHeldOnKeyboard() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }

TStartedScan::TStartedScan(std::vector<TScanTarget> targets, const TEngineOptions& options)
    : targets_(std::move(targets)) {
  for (const TScanTarget& target : targets_) {
    TScanPlan plan = PlanScan(target.Type, target.RootPath, target.Device, options.Volumes);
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
