// The window that carries a form: the form itself, or, for a form shown in an MDI area,
// the sub-window the area shows it in. Qt keeps no normal geometry for a sub-window
// while it is minimised or maximised (its normalGeometry is a top-level window's), so a
// form watches the sub-window it is put in and keeps the last geometry it had in the
// normal state. UI thread only.
#pragma once

#include <QRect>

class QMdiSubWindow;
class QWidget;

namespace veltrum::toolkit {

// The sub-window showing the form, or nullptr.
QMdiSubWindow* MdiSubWindowOf(const QWidget& form);
// The form holds an MDI area (one that is no MDI child's own).
bool HoldsMdiArea(const QWidget& form);
// From now on the sub-window's normal geometry is kept (once per sub-window).
void WatchMdiNormalGeometry(QMdiSubWindow& window);
// The sub-window's geometry when it was last neither minimised nor maximised.
QRect MdiNormalGeometry(const QMdiSubWindow& window);

}  // namespace veltrum::toolkit
