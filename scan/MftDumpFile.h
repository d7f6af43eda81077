// An MFT dump file opened for reading: the table's records from the start of the file,
// then an optional trailer ("VOLDATA" + 96 bytes of volume data, or "VOLDATA2" + 96
// bytes + one drive-letter byte). Layout and trailer rules: MftDump.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/UniqueFd.h"

namespace veltrum::scan {

// Applies the update sequence of a record as a dump holds it, in place: as it lay on
// the volume, or, where the dump's writer fetched it fixed up (the table could not be
// read in runs), with an update-sequence count of 0 and each stride ending in the word
// its array saved. False when it is neither: torn, or a count of 0 over a record that
// was never fixed up.
bool ApplyDumpedRecordFixups(std::span<std::uint8_t> record);

class TMftDumpFile {
 public:
  // Opens path read-only; throws EScanError with the system's text on failure.
  explicit TMftDumpFile(const std::string& path);

  std::uint64_t Size() const { return size_; }
  // Reads up to dest.size() bytes at offset; returns the bytes read (fewer at the end
  // of the file or on an error).
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest) const;

 private:
  platform::UniqueFd fd_;
  std::uint64_t size_ = 0;
};

}  // namespace veltrum::scan
