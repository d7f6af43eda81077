// The launcher on a Linux desktop: files and web pages through QDesktopServices (a
// document's viewer looked for as the desktop's opener looks for it), the
// file manager through org.freedesktop.FileManager1 on the session bus (ShowItems,
// ShowItemProperties; without a file manager the folder is opened instead), the
// terminal ("x-terminal-emulator") in a folder, and programs started detached with an
// argument vector. Tests hand in their own bus and terminal program.
#pragma once

#include <QDBusConnection>

#include <functional>
#include <optional>

#include "platform/Launcher.h"

namespace veltrum::platform {

class SystemLauncher : public Launcher {
 public:
  // Joins the session bus for the first call to the file manager, not before.
  SystemLauncher();
  SystemLauncher(QDBusConnection bus, std::string terminalProgram);

  bool OpenPath(const std::string& path) override;
  bool OpenWebPage(const std::string& url) override;
  bool OpenDocumentAt(const std::string& path, const std::string& section) override;
  bool HasDocumentViewer(const std::string& path) const override;
  bool ShowItems(const std::vector<std::string>& paths) override;
  bool ShowItemProperties(const std::vector<std::string>& paths) override;
  bool OpenTerminal(const std::string& folder) override;
  bool HasTerminal() const override;
  bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder) override;

 private:
  bool CallFileManager(const char* method, const std::vector<std::string>& paths);
  QDBusConnection& Bus();

  std::function<QDBusConnection()> connect_;
  std::optional<QDBusConnection> bus_;
  std::string terminalProgram_;
};

}  // namespace veltrum::platform
