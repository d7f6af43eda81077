// The main window's actions, the main menu, the pop-up menus and the timers, made into
// the controls. Every action belongs to the window and is added to it, so its shortcut
// works wherever the focus is, also when no visible menu item shows it.
#pragma once

class QAction;
class QObject;
class QString;
class QWidget;

namespace veltrum::mainwindow {

struct TMainWindowControls;

// Every action of the action table, the display units in one exclusive group.
void CreateActions(TMainWindowControls& controls, QWidget& window);
// The main menu (in controls.mainMenu) and the pop-up menus over the actions.
void CreateMenus(TMainWindowControls& controls, QWidget& window);
// Every timer, stopped, at its interval.
void CreateTimers(TMainWindowControls& controls, QObject& owner);
// The window's action of that object name; nil when there is none.
QAction* FindAction(const QWidget& window, const QString& name);

}  // namespace veltrum::mainwindow
