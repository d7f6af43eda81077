// Paths between Qt and the operating system. A QString holds a path as UTF-16, with each
// byte of a name that is not UTF-8 as one escaped unit (platform/pure/FileNames.h); the system
// takes the exact bytes. A QString path becomes bytes here and bytes become a QString
// path here, never through toStdString, fromUtf8 or QFile's name codec, which lose such
// names. QtCore only: offered on its own (veltrum_native_path) to the libraries that
// link no widgets.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "platform/pure/FileNames.h"

namespace veltrum::platform {

// The path as the operating system's bytes.
inline std::string NativePath(std::u16string_view path) { return EncodeFileName(path); }
inline std::string NativePath(const QString& path) {
  return EncodeFileName(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()), static_cast<std::size_t>(path.size())));
}

// The other way: the bytes as Qt holds a path, so that NativePath gives them back.
inline QString PathFromNative(std::string_view path) { return QString::fromStdU16String(DecodeFileName(path)); }

}  // namespace veltrum::platform
