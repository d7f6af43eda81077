// The main window's fit: its whole frame on the screen, the top panel's share of a
// narrow width, the file list's status panels, and the file-type pane beside the folder
// tree, which grows to what its figures need where the window has room, gives way at
// narrow widths and takes back the width it was given once there is room again. It keeps
// that width and the wait for the window manager's frame. UI thread only.
#pragma once

#include <QRect>

#include <optional>

#include "mainwindow/shared/WindowDesign.h"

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
  void FitSidePane();
  // The pane's width from now on (a stored one), fitted to the window.
  void FitSidePaneTo(int width);
  // The file-type table's rows need this width to show their figures whole: the pane
  // grows to it beyond its width where the window has room, unless the user narrowed
  // it below its figures.
  void FitSidePaneToTypes(int rowsWidth);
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
  void KeepSidePaneWidth();
  // The pane's width for the file-type table's figures (0 before they are known).
  int SidePaneNeeded() const;
  QRect ClientGeometry() const;
  QMargins FrameMargins() const;

  QWidget& window_;
  TTopPanelControls& topPanel_;
  TTreePageControls& treePage_;
  TFilePageControls& filePage_;
  int sidePaneWidth_ = kDesignedSidePaneWidth;
  int typeRowsNeeded_ = 0;
  // The user narrowed the pane below its figures: it keeps that width, whatever they need.
  bool narrowedByUser_ = false;
  bool fitUntilFramed_ = false;
  int framedFitTries_ = 0;
};

}  // namespace veltrum::mainwindow
