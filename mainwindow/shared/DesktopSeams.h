// Where the window's commands meet the desktop: the launcher (files, file manager,
// terminal, web pages, programs), the Trash and deletion, the HTTP client of the
// update check and its address, the product's web page, today's day, the desktop-integration files, the
// context menu's modal run and the clipboard. The desktop's own services unless a test
// installs replacements, so no test starts a program, opens a menu or asks the network.
// UI thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/contextmenu/ContextMenu.h"
#include "platform/pure/MessageText.h"

namespace veltrum::platform {
class FileDisposal;
class HttpClient;
class Launcher;
}  // namespace veltrum::platform

namespace veltrum::mainwindow {

struct TDesktopSeams {
  platform::Launcher* Launcher = nullptr;      // not owned; nullptr: the desktop's launcher
  // Not owned; nullptr: the Trash and deletion. Its FinishInterruptedWork runs off the UI
  // thread as the window starts.
  platform::FileDisposal* Disposal = nullptr;
  std::function<std::unique_ptr<platform::HttpClient>()> MakeHttpClient;  // empty: the network
  // nullopt: the build's address; an empty address: none, so no update check.
  std::optional<QString> UpdateEndpoint;
  // The product's web page the window links to; nullopt: the build's; empty: no link.
  std::optional<std::string> WebPage;
  std::function<int()> Today;                                             // empty: today's day number
  // Writes (install) or removes the desktop entry and the dump MIME type.
  std::function<bool(bool install, platform::TMessageText& error)> RegisterExplorerMenu;
  MenuRunner RunMenu;                                   // empty: QMenu::exec
  std::function<void(const QString& text)> SetClipboardText;  // empty: the system clipboard
  std::string Executable;                               // empty: this program's executable
};

// The seams in force, each empty member filled with the desktop's own service.
const TDesktopSeams& DesktopSeams();
// Installs replacements; empty members keep the desktop's own services.
void SetDesktopSeams(TDesktopSeams seams);

}  // namespace veltrum::mainwindow
