// Little-endian reading and writing of the header and column streams. A read past the
// end raises EGridTreeError, as the stream's read error would.
#pragma once

#include "treegrid/GridTreeError.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <cstring>

namespace veltrum::grid::detail {

inline void ReadExact(QIODevice& stream, void* buffer, qint64 size) {
  if (size < 0 || stream.read(static_cast<char*>(buffer), size) != size) RaiseTreeError(SStreamTooSmall(), 2003);
}

inline std::int32_t ReadInt32(QIODevice& stream) {
  unsigned char bytes[4];
  ReadExact(stream, bytes, 4);
  return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                   (static_cast<std::uint32_t>(bytes[3]) << 24));
}

inline void WriteInt32(QIODevice& stream, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  stream.write(bytes, 4);
}

// A length-prefixed UTF-16LE string; a negative or over-long length is a corrupt stream.
inline QString ReadUtf16(QIODevice& stream) {
  const std::int32_t length = ReadInt32(stream);
  if (length < 0 || (!stream.isSequential() && 2 * static_cast<qint64>(length) > stream.bytesAvailable()))
    RaiseTreeError(SStreamTooSmall(), 2003);
  QString text(length, Qt::Uninitialized);
  for (std::int32_t i = 0; i < length; ++i) {
    unsigned char unit[2];
    ReadExact(stream, unit, 2);
    text[i] = QChar(static_cast<char16_t>(unit[0] | (unit[1] << 8)));
  }
  return text;
}

inline void WriteUtf16(QIODevice& stream, const QString& text) {
  WriteInt32(stream, static_cast<std::int32_t>(text.size()));
  for (QChar c : text) {
    const char unit[2] = {static_cast<char>(c.unicode() & 0xFF), static_cast<char>(c.unicode() >> 8)};
    stream.write(unit, 2);
  }
}

}  // namespace veltrum::grid::detail
