// The real veltrum executable on an X server of its own with a window manager, driven
// through the X server as a person drives it (xdotool: pointer and keys) and asked what
// it shows through its screen check (mainwindow/program/ScreenCheck.h, one JSON line per
// question on its standard input and output).
//
// Each session has a temporary folder inside the build folder with a link to (or copy
// of) the executable, so the settings file beside it is the session's own and fresh; a
// fixture folder to scan; and a clean environment: no D-Bus session, nothing on PATH
// but the session's own bin folder, home and XDG folders inside the session. When the
// test runs as root the program runs as an ordinary user (nobody), as on a desktop,
// unless the build folder is out of that user's reach.
#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <memory>

#include "tests/support/XSession.h"

namespace veltrum::testing {

class TScreenSession {
 public:
  // Without a window manager nothing ever activates the program's window.
  explicit TScreenSession(QSize screen = {1600, 1000}, bool windowManager = true);
  ~TScreenSession();
  TScreenSession(const TScreenSession&) = delete;
  TScreenSession& operator=(const TScreenSession&) = delete;

  // Empty when the session is ready; otherwise what is missing.
  const QString& Error() const { return error_; }
  const QString& Folder() const { return folder_; }
  // The scanned fixture: big.iso (most of the space), readme.md, docs/ and src/ with
  // five files each.
  QString Data() const;
  // The folder on the program's PATH (empty unless a case puts programs there).
  QString BinFolder() const;
  QString SettingsFile() const;
  // Where the settings go when the program's own folder cannot take them.
  QString UserSettingsFile() const;
  // Points another program started with `environment` at the session's X server.
  void ShowIn(QProcessEnvironment& environment) const;
  // Whether the program runs as an ordinary user (not root), as a desktop user does.
  bool OrdinaryUser() const { return geteuid() != 0 || asNobody_; }
  // Makes a folder or file the program may change (the program may run as nobody).
  static void Share(const QString& path);

  // Starts the program with its arguments and waits until its window is shown and
  // settled (see WaitSettled). False when it did not come up.
  bool Start(const QStringList& arguments);
  // Closes the window as a person does (Alt+F4) and waits for the program to end.
  bool Quit();

  // One question to the screen check; an object with "error" when it did not answer.
  QJsonObject Ask(const QString& question);
  // Waits until no scan or drawing runs and none of the window's timers is armed.
  void WaitSettled();
  // Waits until the window has taken in the input sent so far.
  void Sync();
  // Asks until the condition holds; false when it did not within the deadline.
  bool WaitFor(const std::function<bool()>& condition, int deadlineMs = 20000);

  // The global rectangle of a widget by object name (null when not found).
  QRect WidgetRect(const QString& name);
  // Whether a window of the program besides the main window (a menu, a dialog) is open, by name.
  bool WindowOpen(const QString& name);
  // The global rectangle of an entry of a visible menu or the menu bar, by name.
  QRect MenuEntryRect(const QString& owner, const QString& entry);
  // The global rectangle of the button of a visible message box or dialog, by text; with
  // inActiveWindow, only once the window manager has made its window the active one.
  QRect ButtonRect(const QString& text, bool inActiveWindow = false);

  // The pointer and the keyboard, through the X server.
  void Click(QPoint global, int button = 1);
  void DoubleClick(QPoint global);
  void Hover(QPoint global);
  // With `pressed`, that is called once the button is down, before the pointer moves.
  void Drag(QPoint from, QPoint to, const std::function<void()>& pressed = {});
  // A button pressed at a point and held until Release.
  void Press(QPoint global, int button = 1);
  void Release(int button = 1);
  // Types text while a button is held: nothing is let go around the keys (Type lets the
  // button go first and presses it again after).
  void TypeWhileHeld(const QString& text);
  // Turns the wheel with Shift held (sideways in a view that scrolls both ways): button 4
  // up, 5 down.
  void ShiftWheel(QPoint global, int button, int turns);
  void Key(const QString& keys);
  // Keys typed `delayMs` apart while the window may be busy: nothing waits for the window
  // to take them in (ask Sync once it may answer again).
  void KeysWhileBusy(const QString& keys, int delayMs);
  // Types text as a person does, character by character.
  void Type(const QString& text);
  // Sizes the program's window through the window manager, as dragging its frame does.
  void ResizeWindow(QSize size);
  // Whether the window manager shows a window whose title matches the pattern (it
  // unmaps a window it iconified).
  bool WindowViewable(const QString& titlePattern);
  // Brings up the window of that X id as a task bar does (an iconified one de-iconifies).
  void ActivateWindow(const QString& windowId);

  // The invariants after a step; each returns what is wrong, empty when nothing is.
  // The window's frame stays put for 2 s and lies within the screen's available
  // geometry, and the program uses (almost) no processor time meanwhile.
  QString AtRestFault();
  // What the X server shows equals a fresh render of the window's widgets, by the
  // deadline: a loaded machine's server may not show the window's last paint yet.
  QString ScreenFault(const QString& name);
  // No cell text of the views is cut instead of elided inside its pane (the pane's edge
  // is the view's scrolling).
  QString ClippedFault();

  // Saves the X server's screen under the build folder's shots (and VELTRUM_SHOTS_DIR).
  QString Shot(const QString& name);

 private:
  // ScreenFault's one comparison, made now.
  QString ScreenFaultNow(const QString& name);
  bool Xdotool(const QStringList& arguments);
  // Keys go to the window that has the keyboard: waits until one of the
  // program's windows has it.
  void WaitForKeyboard();
  void MovePointer(QPoint global);
  double ProcessorSeconds() const;

  std::unique_ptr<QTemporaryDir> temporary_;
  QString folder_, error_;
  std::unique_ptr<TXSession> x_;
  QProcess program_;
  QPoint pointer_{-1, -1};  // where the pointer was moved last
  bool asNobody_ = false;
};

}  // namespace veltrum::testing
