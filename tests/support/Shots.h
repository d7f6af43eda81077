// A picture for a person to look at, saved as ShotFile.h says; one that cannot be saved
// fails the test. What a picture shows is held by the test that takes it (IsDrawn,
// IsDarkTheme): a test whose only product is a file nobody looks at cannot fail.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include "tests/support/ShotFile.h"

namespace veltrum::testing {

// The path saved to under the build folder.
inline QString SaveTestShot(const QImage& image, const QString& fileName) {
  const TSavedShot shot = SaveShotFile(image, fileName);
  EXPECT_TRUE(shot.Failed.isEmpty()) << "cannot save " << fileName.toStdString() << " into "
                                     << shot.Failed.toStdString();
  return shot.Path;
}

// Whether the picture has the size asked and shows more than one colour: a grab of a
// widget that drew nothing is its background alone, and an empty picture is no grab.
inline ::testing::AssertionResult IsDrawn(const QImage& image, QSize size) {
  if (image.size() != size) {
    return ::testing::AssertionFailure() << "a picture of " << image.width() << "x" << image.height() << ", not "
                                         << size.width() << "x" << size.height();
  }
  const QRgb first = image.isNull() ? 0 : image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != first) return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "a picture of one colour, " << QColor(first).name().toStdString();
}

// The mean lightness of the picture's pixels, 0 (black) to 255 (white).
inline double MeanLightness(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) sum += QColor(image.pixel(x, y)).lightness();
  }
  return image.isNull() ? 0 : sum / (static_cast<double>(image.width()) * image.height());
}

// Whether a view in the dark theme is darker than the same view in the light one by a
// quarter of the scale at least: a theme that changed a few colours is not dark.
inline ::testing::AssertionResult IsDarkTheme(const QImage& dark, const QImage& light) {
  const double darkLightness = MeanLightness(dark), lightLightness = MeanLightness(light);
  if (darkLightness + 64 < lightLightness) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a mean lightness of " << darkLightness << " against the light theme's "
                                       << lightLightness;
}

}  // namespace veltrum::testing
