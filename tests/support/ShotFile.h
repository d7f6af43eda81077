// Saves a picture for a person to look at: into the build folder's "shots" folder, and
// also into VELTRUM_SHOTS_DIR when that is set. Never anywhere else: tests write below
// the build folder only. For the programs the suites run as for the suites themselves
// (Shots.h fails a test whose picture was not saved).
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace veltrum::testing {

struct TSavedShot {
  QString Path;    // the picture's path under the build folder
  QString Failed;  // the folder a save did not go through to; empty when every save did
};

inline TSavedShot SaveShotFile(const QImage& image, const QString& fileName) {
  TSavedShot shot;
  const QString folder = QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots");
  shot.Path = folder + u'/' + fileName;
  if (!QDir().mkpath(folder) || !image.save(shot.Path)) shot.Failed = folder;
  const QString extra = qEnvironmentVariable("VELTRUM_SHOTS_DIR");
  if (!extra.isEmpty() && (!QDir().mkpath(extra) || !image.save(extra + u'/' + fileName))) shot.Failed = extra;
  return shot;
}

}  // namespace veltrum::testing
