#include "mainwindow/program/ScreenCompare.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <set>

namespace veltrum::mainwindow {
namespace {

// The named widget nearest to a point: the differing region is told by what holds it
// (Qt's own parts, such as a scroll area's viewport, by their owner).
QString NamedWidgetAt(QWidget& window, QPoint point) {
  for (QWidget* widget = window.childAt(point); widget != nullptr; widget = widget->parentWidget()) {
    const QString name = widget->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) return name;
    if (widget == &window) break;
  }
  return window.objectName();
}

QString Describe(const QWidget& widget) {
  const QString name = widget.objectName();
  return name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name;
}

// The parts of the window that other windows of the program lie over.
QRegion CoveredRegion(const QWidget& window, QStringList& covering) {
  QRegion covered;
  const QRect own = QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QRect frame = other->frameGeometry();
    if (!frame.intersects(own)) continue;
    covering << Describe(*other);
    covered += frame.translated(-own.topLeft());
  }
  return covered;
}

}  // namespace

TScreenComparison CompareWithFreshRender(QWidget& window) {
  TScreenComparison result;
  // Paints already asked for run first; a paint nobody asked for stays missing.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QScreen* screen = window.screen();
  if (screen == nullptr) return result;
  // The X server has no picture of what lies off the screen, and a runaway window would
  // cost gigabytes to render.
  if (!screen->geometry().contains(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()))) return result;
  result.Screen = screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  result.Render = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  result.Grabbed = !result.Screen.isNull() && result.Screen.size() == result.Render.size();
  if (!result.Grabbed) return result;
  const QRegion covered = CoveredRegion(window, result.Covering);
  std::set<QString> where;
  qint64 sampled = 0;
  for (int y = 0; y < result.Screen.height(); ++y) {
    const auto* shown = reinterpret_cast<const QRgb*>(result.Screen.constScanLine(y));
    const auto* fresh = reinterpret_cast<const QRgb*>(result.Render.constScanLine(y));
    for (int x = 0; x < result.Screen.width(); ++x) {
      if (((shown[x] ^ fresh[x]) & 0xFFFFFFu) == 0) continue;
      if (covered.contains(QPoint(x, y))) continue;
      ++result.Differing;
      result.Box |= QRect(x, y, 1, 1);
      // Every 97th pixel is enough to name the widgets and keeps a large stale area quick.
      if (sampled++ % 97 == 0) where.insert(NamedWidgetAt(window, QPoint(x, y)));
    }
  }
  for (const QString& name : where) result.Where << name;
  return result;
}

void SaveComparison(const TScreenComparison& comparison, const QString& folder, const QString& name) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  const QString base = QDir(folder).filePath(name);
  comparison.Screen.save(base + QStringLiteral("-screen.png"));
  comparison.Render.save(base + QStringLiteral("-render.png"));
  if (comparison.Screen.size() != comparison.Render.size()) return;
  QImage mask(comparison.Screen.size(), QImage::Format_RGB32);
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      const bool same = (comparison.Screen.pixel(x, y) & 0xFFFFFF) == (comparison.Render.pixel(x, y) & 0xFFFFFF);
      mask.setPixel(x, y, same ? qRgb(255, 255, 255) : qRgb(255, 0, 0));
    }
  }
  mask.save(base + QStringLiteral("-difference.png"));
}

}  // namespace veltrum::mainwindow
