// Shared set-up of the window suites: one offscreen application, a temporary folder per
// test with the settings file in it, the scripted message backend, the desktop's
// appearance fixed to light, and screenshots saved into the build folder.
#pragma once

#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/desktop/HttpClient.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/support/StateFolder.h"

namespace veltrum::scan {
class TFolderMon;
}

namespace veltrum::mainwindow::test {

QApplication& Application();

// An HTTP client that never answers: no window test reaches the network by accident.
class SilentHttpClient : public platform::HttpClient {
 public:
  void Get(const QUrl&, std::function<void(const platform::HttpResult&)>) override {}
};

// Records every request and answers from a queue (OK when it runs dry); `WhileAsking`,
// when set, runs before each answer, as the disk changes while a box is open.
class ScriptedMessages : public TMessageDialogBackend {
 public:
  int MessageBoxOrDialog(const TMessageRequest& request) override;
  std::vector<TMessageRequest> Requests;
  std::deque<int> Answers;
  std::function<void()> WhileAsking;
};

// Waits until monitor follows changes in folder (its watches are set on its own thread):
// a probe made and removed there is reported. False when it never is.
bool WaitUntilWatched(scan::TFolderMon& monitor, const std::string& folder);

// The least size the window's contents need once the window is `width` wide (its
// panels narrow some controls by the window's width).
QSize ContentsMinimumAt(TfrmVeltrumMain& window, int width);

// Scans the entry of several targets with every target its dialog lists ticked; how
// many times the dialog was shown.
int ScanEveryListedTarget(TfrmVeltrumMain& window);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string IniFileName() const { return folder_ / "Veltrum3.ini"; }
  const std::string& Folder() const { return folder_.Path(); }
  std::unique_ptr<TfrmVeltrumMain> MakeWindow();
  void WriteIni(const std::string& text) const;
  std::string ReadIni() const;  // empty while the window wrote no settings file
  // Saves a PNG into the build folder's shots folder, failing the test when it cannot; returns its path.
  static std::string SaveShot(const QImage& image, const std::string& name);

  // Installs seams_ (after a test changed it).
  void InstallDesktopSeams() { SetDesktopSeams(seams_); }

  ScriptedMessages messages_;
  // The desktop as the window sees it: a recording launcher, no network, the desktop
  // entries recorded instead of written, every context menu dismissed, the clipboard
  // recorded, a fixed day and executable.
  veltrum::testing::RecordingLauncher launcher_;
  std::vector<bool> explorerMenuCalls_;
  QString clipboard_;
  TDesktopSeams seams_;

 private:
  veltrum::testing::TempFolder folder_;
  // The window's records of its own work (a delete at work, a report kept for the next
  // start) are this test's alone: the suite's other tests run at the same time.
  veltrum::testing::StateFolder state_{folder_ / "state"};
};

}  // namespace veltrum::mainwindow::test
