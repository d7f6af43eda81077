// Whether the window is busy: a scan runs (or its targets are being chosen), or work that
// lets events through (a treemap drawing, a file list build, a dump) holds the window.
// While busy, no scan, drop or target change starts, and nothing frees the records shown.
#pragma once

namespace veltrum::mainwindow {

struct TBusyState {
  bool Scanning = false;
  int Depth = 0;  // the busy scopes open now
  bool Busy() const { return Scanning || Depth > 0; }
};

// Holds the window busy for a scope.
class TBusyScope {
 public:
  explicit TBusyScope(TBusyState& state) : state_(state) { ++state_.Depth; }
  ~TBusyScope() { --state_.Depth; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TBusyState& state_;
};

}  // namespace veltrum::mainwindow
