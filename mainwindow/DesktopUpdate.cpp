// The update check in the window: once a day once the window has shown its start (while
// "Check for updates" is on; greyed out in a build without an update address) and on
// "Check for updates now"; a newer version shows the bar across the top,
// whose "View Update" opens the page (web pages only) and "Dismiss" hides it. The
// check itself is mainwindow/update's; the window stores the day and shows the result.
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "mainwindow/DesktopCommands.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MessageDialogs.h"
#include "mainwindow/SettingsFile.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/update/UpdateCheck.h"
#include "platform/desktop/HttpClient.h"

namespace veltrum::mainwindow {

namespace {

class TWindowUpdateHost : public UpdateCheckHost {
 public:
  explicit TWindowUpdateHost(const TDesktopWindow& window) : window_(window) {}

  int LastUpdateCheck() override { return window_.Settings.ReadInteger(u"LastUpdateCheck", 0); }
  void SetLastUpdateCheck(int day) override {
    window_.Settings.WriteInteger(u"LastUpdateCheck", day);
    FlushSettings(window_.Store);
  }
  void ShowUpdateBar(const QString& message, const QString& infoUrl) override {
    window_.Banners.lblUpdateAvailable->setText(message);
    window_.Banners.btnViewUpdate->setToolTip(infoUrl);
    window_.Banners.panUpdateAvailable->setVisible(true);
  }
  void ShowInformation(const QString& text) override {
    ShowMessageDialog(&window_.Window, text, TMsgDlgType::mtInformation, mbOK);
  }
  void ShowError(const QString& text) override { ShowMessageDialog(&window_.Window, text, TMsgDlgType::mtError, mbOK); }

 private:
  const TDesktopWindow& window_;
};

}  // namespace

void TDesktopCommands::CheckForUpdates(bool force, bool report) {
  PrepareUpdateCheck();
  updateCheck_->CheckForUpdates({.optionOn = commands_.actCheckForUpdates->isChecked(), .force = force, .report = report});
}

void TDesktopCommands::PrepareUpdateCheck() {
  if (!updateCheck_) {
    const TDesktopSeams& seams = DesktopSeams();
    nhttp_ = seams.MakeHttpClient();
    updateHost_ = std::make_unique<TWindowUpdateHost>(window_);
    updateCheck_ = std::make_unique<UpdateCheck>(*nhttp_, *updateHost_, *seams.UpdateEndpoint, seams.Today);
    // A build without an update address has no daily check to switch on: the option is
    // shown off (and greyed out, as the command states say).
    if (!updateCheck_->HasEndpoint()) commands_.actCheckForUpdates->setChecked(false);
  }
}

void TDesktopCommands::viewUpdate() {
  UpdateCheck::ViewUpdate(banners_.btnViewUpdate->toolTip(), *DesktopSeams().Launcher);
}

}  // namespace veltrum::mainwindow
