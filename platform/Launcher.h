// The desktop calls the program makes for the user: opening files, folders and web
// pages, showing items in the file manager, a terminal in a folder and starting
// programs. An interface, so tests record the calls instead of touching a desktop; the
// Linux implementation is platform/desktop's SystemLauncher.
//
// Programs are always started with an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace veltrum::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Opens a local file or folder with the desktop's default application.
  virtual bool OpenPath(const std::string& path) = 0;
  // Opens a web page; only http and https addresses are opened, others refused.
  virtual bool OpenWebPage(const std::string& url) = 0;
  // Opens a local document (a page of the program's own) at a section (a fragment
  // name; empty: its start) with the desktop's default application.
  virtual bool OpenDocumentAt(const std::string& path, const std::string& section) = 0;
  // Whether the desktop has a program to show the local document (an application for
  // its type, or a web browser), since the opener may start and then find none.
  virtual bool HasDocumentViewer(const std::string& /*path*/) const { return true; }
  // Shows the items in the file manager, selected, in their folder (all of one folder).
  virtual bool ShowItems(const std::vector<std::string>& paths) = 0;
  // Shows the file manager's properties of the items.
  virtual bool ShowItemProperties(const std::vector<std::string>& paths) = 0;
  // Starts the user's terminal with `folder` as its working folder.
  virtual bool OpenTerminal(const std::string& folder) = 0;
  // Whether there is a terminal to start, so a command can say so before it is chosen.
  virtual bool HasTerminal() const { return true; }
  // Starts a program detached: argv[0] is the program, the rest its arguments.
  virtual bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder) = 0;
};

// Whether a URL names a web page (http or https, scheme without regard to case); the
// only URLs from outside that the program opens.
bool IsWebPageUrl(const std::string& url);

}  // namespace veltrum::platform
