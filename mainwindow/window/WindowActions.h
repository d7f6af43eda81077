// The main window's actions, the main menu, the pop-up menus and the timers, made into
// the controls. Every action belongs to the window and is added to it, so its shortcut
// works wherever the focus is, also when no visible menu item shows it.
#pragma once

class QAction;
class QObject;
class QString;
class QWidget;

namespace veltrum::mainwindow {

struct TCommandControls;
struct TWindowTimers;

// Every action of the action table, the display units in one exclusive group.
void CreateActions(TCommandControls& commands, QWidget& window);
// The main menu (in commands.mainMenu) and the pop-up menus over the actions.
void CreateMenus(TCommandControls& commands, QWidget& window);
// Every timer, stopped, at its interval.
void CreateTimers(TWindowTimers& timers, QObject& owner);
// The window's action of that object name; nil when there is none.
QAction* FindAction(const QWidget& window, const QString& name);

}  // namespace veltrum::mainwindow
