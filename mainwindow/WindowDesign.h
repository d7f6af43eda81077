// The window as designed: its size, the file-type pane's width in it, and the pixel
// density its metrics are given at. Qt scales the widgets for the screen itself, so the
// window's metrics stay at the designed density on every screen.
#pragma once

namespace veltrum::mainwindow {

inline constexpr int kDesignedPixelsPerInch = 96;
inline constexpr int kDesignedWindowWidth = 1264;
inline constexpr int kDesignedWindowHeight = 741;
inline constexpr int kDesignedSidePaneWidth = 488;

}  // namespace veltrum::mainwindow
