// The program's own icons and glyphs, compiled in as a Qt resource: the folder-tree
// images (16 x 16), the large folder and drive images (256 x 256) and the colours
// dialog's button glyphs.
#pragma once

#include <QImage>
#include <QString>

namespace veltrum::components {

class TPngIconList;

// A picture of the resource by its file name without ".png"; null when there is none.
QImage ArtImage(const QString& name);
// The three folder-tree images, items "PngImage0" to "PngImage2": folder, file group, drive.
void FillSmallImages(TPngIconList& list);
// "folder icon large", "folder icon system large", their "_disabled" forms and
// "hard drive large".
void FillLargeImages(TPngIconList& list);

}  // namespace veltrum::components
