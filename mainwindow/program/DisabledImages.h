// Disabled images of every image list drawn in grey: each pixel's channels become their
// plain mean (R + G + B) / 3, and transparent pixels stay transparent.
#pragma once

#include <QImage>

namespace veltrum::mainwindow {

QImage GreyImage(const QImage& image);

// Installs the grey drawing of disabled images for the whole process (at start-up).
void InstallDisabledImageDrawing();

}  // namespace veltrum::mainwindow
