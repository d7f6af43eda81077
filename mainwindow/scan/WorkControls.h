// The scan controls while work that Cancel stops runs (a scan, a delete): Cancel stands
// in for Scan, and what would start a scan rests until the work has ended.
#pragma once

namespace veltrum::mainwindow {

struct TBannerControls;
struct TTopPanelControls;

void ShowCancelForWork(TTopPanelControls& topPanel, TBannerControls& banners, bool working);

}  // namespace veltrum::mainwindow
