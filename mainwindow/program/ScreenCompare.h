// What the window system shows of a window against a fresh render of its widgets. A
// widget that was changed but never repainted keeps its old pixels on the screen, while
// QWidget::grab() paints everything anew: the two differ exactly where a repaint is
// missing. The program's other windows lying over this one (menus, hints, dialogs) are
// left out of the comparison and named. Used by the screen-check seam only.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace veltrum::mainwindow {

struct TScreenComparison {
  bool Grabbed = false;   // the window lies on the screen and the window system gave its picture
  qint64 Differing = 0;   // differing pixels outside the covered parts
  QRect Box;              // their bounding box, window coordinates
  QStringList Where;      // object names of the widgets holding them
  QStringList Covering;   // the program's windows lying over this one
  QImage Screen, Render;  // the two pictures, RGB32
};

// Compares after the paints already asked for have run.
TScreenComparison CompareWithFreshRender(QWidget& window);

// Saves both pictures and a mask of the difference as FOLDER/NAME-screen.png,
// -render.png and -difference.png.
void SaveComparison(const TScreenComparison& comparison, const QString& folder, const QString& name);

}  // namespace veltrum::mainwindow
