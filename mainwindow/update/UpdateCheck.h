// CheckForUpdates and its completion, without the window: the window supplies the
// stored day of the last check, the bar and the message boxes through UpdateCheckHost,
// and the HTTP client; the check decides when to ask, what to ask and what the reply
// means. Replies arrive on the UI thread. "View Update" opens only web pages.
//
// The address is a build setting. With none the check never asks: the daily check does
// nothing and a check the user asked for says that this build has no update address.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "mainwindow/update/UpdateReply.h"
#include "platform/Launcher.h"
#include "platform/desktop/HttpClient.h"

namespace veltrum::mainwindow {

// The address the program asks, fixed at build time; empty when the build has none.
QString DefaultUpdateEndpoint();

class UpdateCheckHost {
 public:
  virtual ~UpdateCheckHost() = default;
  virtual int LastUpdateCheck() = 0;             // the stored day; 0 when never
  virtual void SetLastUpdateCheck(int day) = 0;  // stored at once
  virtual void ShowUpdateBar(const QString& message, const QString& infoUrl) = 0;
  virtual void ShowInformation(const QString& text) = 0;
  virtual void ShowError(const QString& text) = 0;
};

class UpdateCheck {
 public:
  UpdateCheck(platform::HttpClient& client, UpdateCheckHost& host, QString endpoint, std::function<int()> today);
  ~UpdateCheck();

  // Asks the address when the request says a check runs (ShouldCheckForUpdates).
  void CheckForUpdates(UpdateCheckRequest request);

  // Whether there is an address to ask.
  bool HasEndpoint() const { return !endpoint_.isEmpty(); }

  // The bar's text for a newer version.
  static QString AnnouncementText(const QString& version);

  // "View Update": opens the stored address when it is a web page.
  static bool ViewUpdate(const QString& infoUrl, platform::Launcher& launcher);

 private:
  void Completed(const platform::HttpResult& result, bool report);

  platform::HttpClient& client_;
  UpdateCheckHost& host_;
  QString endpoint_;
  std::function<int()> today_;
  // Replies that arrive after the check was destroyed find this expired.
  std::shared_ptr<UpdateCheck*> self_;
};

}  // namespace veltrum::mainwindow
