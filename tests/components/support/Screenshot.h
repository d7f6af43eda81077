// Saves a widget's offscreen grab for a person to look at: into the suite's build folder,
// and also into VELTRUM_SHOTS_DIR when that is set.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace veltrum::components::testing {

inline QImage GrabImage(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline void SaveScreenshot(QWidget& widget, const QString& name) {
  const QImage image = widget.grab().toImage();
  QDir(QStringLiteral(VELTRUM_TEST_BINARY_DIR)).mkpath(QStringLiteral("shots"));
  image.save(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/") + name + QStringLiteral(".png"));
  const QString extra = qEnvironmentVariable("VELTRUM_SHOTS_DIR");
  if (!extra.isEmpty() && QDir().mkpath(extra)) image.save(extra + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace veltrum::components::testing
