// The context menu of the selected items: the program's own entries first, then Open
// with the applications the MIME database offers for every selected item, then Move to
// Trash, Delete and Properties. Only the applications depend on the desktop: without
// any the program's own commands are all still there. Showing the menu goes through a
// runner (QMenu::exec in the window, a script in tests), so no test opens a menu.
// An application chosen is started with every selected path, never through a shell.
#pragma once

#include <QMenu>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

#include "mainwindow/contextmenu/MenuEntries.h"
#include "platform/DesktopEntry.h"
#include "platform/Launcher.h"

namespace veltrum::mainwindow {

struct MenuChoice {
  int ownCommand = 0;    // an OwnMenuCommand, or 0
  int application = -1;  // index into the applications, or -1
  bool Dismissed() const { return ownCommand == 0 && application < 0; }
};

// Shows the menu at a point and returns the action picked (nullptr: dismissed).
using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& at)>;
QAction* ExecMenu(QMenu& menu, const QPoint& at);

// Fills `menu` and tells which choice an action stands for.
class ContextMenuBuilder {
 public:
  ContextMenuBuilder(QMenu& menu, const MenuRequest& request, const std::vector<platform::DesktopEntry>& applications);
  MenuChoice ChoiceOf(const QAction* action) const;

 private:
  static void AddEntry(QMenu& menu, const MenuEntry& entry);
};

// The whole command: builds the menu, runs it, and starts an application chosen with
// every selected path. Returns the choice; an own command is the caller's to run.
MenuChoice ShowContextMenu(const MenuRequest& request, const std::vector<platform::DesktopEntry>& applications,
                           const std::vector<std::string>& selectedPaths, const QPoint& at, const MenuRunner& runner,
                           platform::Launcher& launcher);

}  // namespace veltrum::mainwindow
