// Saves a picture for a person to look at: into the suite's build folder ("shots"), and
// also into VELTRUM_SHOTS_DIR when that is set. Never anywhere else: tests write below
// the build folder only.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace veltrum::testing {

// The path saved to under the build folder.
inline QString SaveTestShot(const QImage& image, const QString& fileName) {
  const QString folder = QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots");
  QDir().mkpath(folder);
  const QString path = folder + u'/' + fileName;
  image.save(path);
  const QString extra = qEnvironmentVariable("VELTRUM_SHOTS_DIR");
  if (!extra.isEmpty() && QDir().mkpath(extra)) image.save(extra + u'/' + fileName);
  return path;
}

}  // namespace veltrum::testing
