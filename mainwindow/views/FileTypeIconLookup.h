// How the views ask for the type icon of a file extension.
#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <string_view>

namespace veltrum::mainwindow {

// The type icon of a file extension (upper case, with its dot); a null image when the
// type cache has none yet (the cache queues the extension itself).
using TFileTypeIconLookup = std::function<QImage(const QString& extension)>;

// The extension a file's icon is looked up by: its type extension in upper ASCII case;
// empty when the name names no type.
QString FileTypeIconKey(std::u16string_view name);

}  // namespace veltrum::mainwindow
