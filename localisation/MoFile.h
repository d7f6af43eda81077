// One GNU gettext binary catalogue (".mo"), mapped read-only, and its lookup.
//
// The catalogue's bytes come from disk and may be damaged or hostile: the header and
// both tables are checked against the catalogue's size when it is opened, and every
// string entry when a lookup touches it, so no lookup reads outside the catalogue.
// A TMoFile is read-only after construction; lookups in it need no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace veltrum::l10n {

class TMoFile {
 public:
  // Opens the catalogue whose first byte lies at Offset in the file. Size bounds the
  // catalogue inside the file; 0 means "up to the end of the file". Raises ETCIOError
  // when the file cannot be opened or mapped, or is not a sound catalogue.
  TMoFile(const std::string& filename, std::int64_t Offset, std::int64_t Size,
          bool xUseMemoryMappedFiles = true);

  TMoFile(const TMoFile&) = delete;
  TMoFile& operator=(const TMoFile&) = delete;

  // The translation's bytes when msgid is in the catalogue (found = true), else msgid.
  std::string gettext(std::string_view msgid, bool& found) const;

  bool isSwappedArchitecture() const { return doswap; }
  std::uint32_t Count() const { return N; }
  std::int32_t StartIndex() const { return startindex; }
  std::int32_t StartStep() const { return startstep; }
  const std::string& FileName() const { return filename_; }

  // Number of text domains using this catalogue; kept by TFileLocator under its lock.
  std::int32_t Users = 0;

 private:
  std::uint32_t ReadCardinal(std::uint64_t offset) const;
  // The bytes of string entry i (from 1) of the table at tableOffset; false when the
  // entry points outside the catalogue.
  bool EntryBytes(std::uint32_t tableOffset, std::int64_t i, std::string_view& bytes) const;
  void ReportCorruptEntry() const;

  bool doswap = false;
  std::uint32_t N = 0;
  std::uint32_t O = 0;
  std::uint32_t T = 0;
  std::int32_t startindex = 0;
  std::int32_t startstep = 0;
  bool FUseMemoryMappedFiles = true;
  std::string filename_;
  platform::MappedFile mapping_;
  std::vector<std::uint8_t> copy_;
  std::span<const std::uint8_t> momemory;  // the catalogue's bytes, exactly
  mutable std::atomic<bool> corruptEntryReported_{false};
};

}  // namespace veltrum::l10n
