#include "mainwindow/shared/DesktopSeams.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>

#include "mainwindow/shared/ProductBuild.h"
#include "mainwindow/update/UpdateCheck.h"
#include "mainwindow/update/UpdateReply.h"
#include "platform/Process.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/desktop/SystemFileDisposal.h"
#include "platform/desktop/SystemLauncher.h"

namespace veltrum::mainwindow {
namespace {

// Made on first use: the launcher needs the session bus, which needs the application.
platform::Launcher& SystemLauncherInstance() {
  static platform::SystemLauncher launcher;
  return launcher;
}

platform::FileDisposal& SystemDisposalInstance() {
  static platform::SystemFileDisposal disposal;
  return disposal;
}

TDesktopSeams WithDefaults(TDesktopSeams seams) {
  if (!seams.Launcher) seams.Launcher = &SystemLauncherInstance();
  if (!seams.Disposal) seams.Disposal = &SystemDisposalInstance();
  if (!seams.MakeHttpClient) {
    seams.MakeHttpClient = []() -> std::unique_ptr<platform::HttpClient> {
      return std::make_unique<platform::NetworkHttpClient>();
    };
  }
  if (!seams.UpdateEndpoint) seams.UpdateEndpoint = DefaultUpdateEndpoint();
  if (!seams.WebPage) seams.WebPage = std::string(ProductWebPage());
  if (!seams.Today) seams.Today = [] { return DayNumber(QDate::currentDate()); };
  if (!seams.RegisterExplorerMenu) seams.RegisterExplorerMenu = &platform::RegisterExplorerMenu;
  if (!seams.RunMenu) seams.RunMenu = &ExecMenu;
  if (!seams.SetClipboardText) {
    seams.SetClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  }
  if (seams.Executable.empty()) seams.Executable = platform::ExecutablePath();
  return seams;
}

TDesktopSeams& Installed() {
  static TDesktopSeams seams;
  return seams;
}

bool& Resolved() {
  static bool resolved = false;
  return resolved;
}

}  // namespace

const TDesktopSeams& DesktopSeams() {
  if (!Resolved()) {
    Installed() = WithDefaults(std::move(Installed()));
    Resolved() = true;
  }
  return Installed();
}

void SetDesktopSeams(TDesktopSeams seams) {
  Installed() = std::move(seams);
  Resolved() = false;
}

}  // namespace veltrum::mainwindow
