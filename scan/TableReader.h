// TTableReader: the reads an engine makes from a live NTFS volume while it reads the
// master file table — the chunks of a table pass and the direct record request.
//
// The engine makes one over its open volume. It is an interface so that a pass can run
// over records held in memory, where every read it makes can be seen: how the table is
// cut into chunks, what a failed read does, where a cancelled pass stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltrum::scan {

class TTableReader {
 public:
  virtual ~TTableReader() = default;

  // Reads dest.size() bytes at a byte position of the volume; returns the bytes read,
  // fewer at the end of the volume or on an error.
  virtual std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> dest) = 0;

  // The direct record request: file record n with its fix-ups applied, into dest (one
  // record). False with dest zero-filled when n is not in use or cannot be read.
  virtual bool ReadFileRecord(std::uint64_t n, std::span<std::uint8_t> dest) = 0;

  // The table's own bitmap of records in use (bit n of byte n / 8 for record n), read
  // now, as far as `records` records need; nullopt when the table holds none that can
  // be read. The pass reconciles what it shows against it.
  virtual std::optional<std::vector<std::uint8_t>> ReadRecordBitmap(std::uint64_t /*records*/) { return std::nullopt; }
};

}  // namespace veltrum::scan
