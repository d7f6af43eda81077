// The main window's fit: its whole frame on the screen, the top panel's share of a
// narrow width, the file list's status panels, and the file-type pane beside the folder
// tree (SidePaneFit.h). It keeps the wait for the window manager's frame. UI thread only.
#pragma once

#include <QRect>

#include <optional>

#include "mainwindow/window/SidePaneFit.h"

class QEvent;
class QMargins;
class QObject;
class QWidget;

namespace veltrum::mainwindow {

class TWindowSettings;
struct TFilePageControls;
struct TTopPanelControls;
struct TTreePageControls;

class TWindowFit {
 public:
  // Over the window's built panels.
  TWindowFit(QWidget& window, TTopPanelControls& topPanel, TTreePageControls& treePage, TFilePageControls& filePage);

  // The window took a new size: the panels follow it.
  void Resized();
  // Moves and shrinks the window so that its whole frame is on the screen; whether the
  // frame already was.
  bool FitToScreen();
  void FitTopPanelTo(int windowWidth);
  TSidePaneFit& SidePane() { return sidePane_; }
  // The stored size, scaled, fitted to the screen. A window restored maximized takes the
  // stored normal rectangle's size instead, to come back to when it is restored.
  void RestoreSize(TWindowSettings& settings, const std::optional<QRect>& storedNormal);
  // Moves the window down and right by a title bar's height, within the screen: a second
  // window of the program opens beside the first, not over it.
  void Cascade();
  // From the first show: the frame is fitted to the screen until it is known and on it.
  void FitUntilFramed();
  // The window's native events while it waits for its frame; whether the event was one
  // of them.
  bool FollowFrame(const QObject* watched, const QEvent& event);

 private:
  QRect ClientGeometry() const;
  QMargins FrameMargins() const;

  QWidget& window_;
  TTopPanelControls& topPanel_;
  TTreePageControls& treePage_;
  TFilePageControls& filePage_;
  TSidePaneFit sidePane_;
  bool fitUntilFramed_ = false;
  int framedFitTries_ = 0;
};

}  // namespace veltrum::mainwindow
