// How the views ask for the type icon of a file extension.
#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace veltrum::mainwindow {

// The type icon of a file extension (upper case, with its dot); a null image when the
// type cache has none yet (the cache queues the extension itself).
using TFileTypeIconLookup = std::function<QImage(const QString& extension)>;

}  // namespace veltrum::mainwindow
