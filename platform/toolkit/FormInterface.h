// IVlForm: what the settings components need of a form, in QtCore terms only, so that
// storage/ can keep a form's placement and listed properties without linking Qt Widgets.
// The toolkit's TVlForm (Form.h) implements it over QWidget; tests may implement it
// over anything.
//
// Geometry is the client geometry (without the window frame) both when it is read and
// when it is applied, so a stored rectangle comes back unchanged. Screen coordinates
// span the virtual desktop of all monitors.
//
// UI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

namespace veltrum::toolkit {

// Show commands as the settings file stores them.
inline constexpr int32_t SW_HIDE = 0;
inline constexpr int32_t SW_SHOWNORMAL = 1;
inline constexpr int32_t SW_SHOWMINIMIZED = 2;
inline constexpr int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr int32_t SW_MINIMIZE = 6;
inline constexpr int32_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int32_t SW_SHOW = 5;
inline constexpr int32_t SW_RESTORE = 9;
inline constexpr uint32_t WPF_SETMINPOSITION = 1;

enum class TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };

// A plain form, a form shown as a child window in another form's MDI area, or a form
// that holds such an area.
enum class TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm };

// What the window system chooses when a form is shown: nothing (the form stands where
// and as large as the program made it), its place and size, its place only, or its
// size only.
enum class TPosition : uint8_t { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly };

// A form's window placement: show command, flags, minimised and maximised positions and
// the normal (restored) rectangle as left, top, right, bottom.
struct TWindowPlacement {
  uint32_t flags = 0;
  int32_t showCmd = SW_SHOWNORMAL;
  QPoint minPosition{-1, -1};
  QPoint maxPosition{-1, -1};
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The handlers a settings component installs on a form. The form calls them in a fixed
// order relative to its own handlers: FormShowing on the first show, before its own show
// handler; FormCloseQueried after its own close query (with its answer); FormDestroying
// when the form is destroyed, before its own destroy handler, while its children still
// exist. After FormDestroying the form forgets the handler.
class IVlFormEvents {
 public:
  virtual void FormShowing() = 0;
  virtual void FormCloseQueried(bool canClose) = 0;
  virtual void FormDestroying() = 0;

 protected:
  ~IVlFormEvents() = default;
};

class IVlForm {
 public:
  virtual ~IVlForm() = default;

  // The form as an object: its name, its children (found by objectName) and properties.
  virtual QObject* FormObject() = 0;
  // An MDI child's window is the sub-window its area shows it in: its placement, state
  // and position mode below are that window's, in the area's coordinates.
  virtual TFormStyle FormStyle() const = 0;

  // Placement.
  virtual TWindowPlacement GetWindowPlacement() const = 0;
  // Applies the normal rectangle (kept for later when minimised or maximised) and, on a
  // visible form, a show command other than SW_HIDE.
  virtual void SetWindowPlacement(const TWindowPlacement& placement) = 0;
  virtual QRect WindowRect() const = 0;
  virtual bool IsFormVisible() const = 0;
  virtual TWindowState WindowState() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // Puts the form's window in the state without what the setter does around it: an MDI
  // child or frame is shown in it by its area or when it shows, a form not yet shown
  // shows in it.
  virtual void SetWindowStateField(TWindowState state) = 0;
  virtual TPosition Position() const = 0;
  // Changes the mode as a form being designed would: nothing moves now, the next show
  // follows it. Applying a placement keeps the mode.
  virtual void SetPosition(TPosition position) = 0;
  // Minimises the form from the event loop, once the events now waiting (its first show
  // among them) have been handled: a window minimised before the desktop mapped it
  // would come up normal.
  virtual void PostMinimize() = 0;
  // The program's main form (or no main form chosen yet).
  virtual bool IsMainForm() const = 0;
  // The pixels per inch of the form's screen (of the primary screen when not shown).
  virtual int PixelsPerInch() const = 0;
  // Lets the form repaint what is invalid.
  virtual void UpdateForm() = 0;

  // The whole desktop (all monitors) and the monitor lookup by point, no nearest-monitor
  // fallback.
  virtual QSize DesktopSize() const = 0;
  virtual bool IsPointOnMonitor(QPoint point) const = 0;

  // Limits: a zero coordinate is no limit.
  virtual void SetSizeLimits(QSize minimum, QSize maximum) = 0;
  // Fixes the current size (or releases it).
  virtual void SetFixedToCurrentSize(bool fixed) = 0;
  virtual bool HasMaximizeButton() const = 0;
  virtual void SetMaximizeButton(bool present) = 0;
  virtual bool IsDialogBorder() const = 0;

  // The focused control and focusing one; false when it cannot take the focus.
  virtual QObject* ActiveControl() const = 0;
  virtual bool SetActiveControl(QObject* control) = 0;

  virtual void AddFormEvents(IVlFormEvents* events) = 0;
  virtual void RemoveFormEvents(IVlFormEvents* events) = 0;
};

// The form interface of an object, or nullptr when it is not a form.
inline IVlForm* AsForm(QObject* object) { return dynamic_cast<IVlForm*>(object); }

}  // namespace veltrum::toolkit
