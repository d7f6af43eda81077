// The chunked tree stream: header words, chunk kinds and the little-endian helpers
// the writer and the reader share.
#pragma once

#include "treegrid/GridTreeError.h"

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

namespace veltrum::grid::detail {

inline constexpr std::uint16_t StreamMagic[6] = {0x2045, 0x0056, 0x0054, 3, 0x0020, 0x2046};
inline constexpr int StreamVersion = 3;
inline constexpr qint64 StreamHeaderSize = 12;
inline constexpr qint64 ChunkHeaderSize = 8;
// The node count of a version-1 stream, which has none: nodes follow to its end.
inline constexpr std::uint64_t UnlimitedNodes = ~std::uint64_t{0};

inline constexpr std::int32_t NodeChunk = 1;
inline constexpr std::int32_t BaseChunk = 2;
inline constexpr std::int32_t CaptionChunk = 3;
inline constexpr std::int32_t UserChunk = 4;

// Base record sizes by stream version (index 0 unused).
inline constexpr qint64 BaseRecordSize[4] = {0, 12, 17, 19};

// Nesting the reader accepts; every level costs at least one node chunk of bytes, so
// this only bounds the reader's own bookkeeping.
inline constexpr std::size_t MaxStreamDepth = 1u << 16;

inline void AppendUInt16(QByteArray& out, std::uint16_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8));
}

inline void AppendUInt32(QByteArray& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xFF));
}

inline void PatchUInt32(QByteArray& out, qsizetype at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t LoadUInt32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint16_t LoadUInt16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads exactly `size` bytes or raises the short-stream error.
inline void ReadBytes(QIODevice& stream, unsigned char* buffer, qint64 size) {
  if (stream.read(reinterpret_cast<char*>(buffer), size) != size) RaiseTreeError(SStreamTooSmall, 2004);
}

struct ChunkHeader {
  std::int32_t Kind;
  std::int32_t Length;
};

inline ChunkHeader ReadChunkHeader(QIODevice& stream) {
  unsigned char bytes[8];
  ReadBytes(stream, bytes, 8);
  return {static_cast<std::int32_t>(LoadUInt32(bytes)), static_cast<std::int32_t>(LoadUInt32(bytes + 4))};
}

}  // namespace veltrum::grid::detail
