// Raises the window's busy count for a scope (a treemap drawing, a file list build, a
// dump): while the work lets events through, no scan, drop or target change starts.
#pragma once

namespace veltrum::mainwindow {

class TBusyScope {
 public:
  explicit TBusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~TBusyScope() { --depth_; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  int& depth_;
};

}  // namespace veltrum::mainwindow
