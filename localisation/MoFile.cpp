// Opening, checking and searching a gettext catalogue (see MoFile.h).
//
// Layout, all values 32-bit in the writer's byte order: magic 0x950412DE at 0, the
// revision at 4, the number of strings N at 8, the offsets of the message-id table O
// and of the translation table T at 12 and 16, the hash table's size and offset at 20
// and 24 (never read: the sorted message ids are searched directly). Each table holds
// N entries of (length, offset); the message ids are sorted by unsigned bytes.
#include "localisation/MoFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "localisation/TextCatalogErrors.h"
#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/ErrorText.h"

namespace veltrum::l10n {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;
constexpr std::uint64_t kHeaderBytes = 20;  // magic, revision, N, O, T

std::uint32_t SwapBytes32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The catalogue could not be opened, for `error`: the limit of open files is named as
// what it is.
[[noreturn]] void ThrowCannotOpen(const std::string& filename, int error) {
  if (error == EMFILE || error == ENFILE) {
    throw ETCLimitError("Cannot open file " + filename + ": " + platform::ErrorText(error) + " (ulimit -n)");
  }
  throw ETCIOError("Cannot open file " + filename);
}

}  // namespace

TMoFile::TMoFile(const std::string& filename, std::int64_t Offset, std::int64_t Size,
                 bool xUseMemoryMappedFiles)
    : FUseMemoryMappedFiles(xUseMemoryMappedFiles), filename_(filename) {
  std::span<const std::uint8_t> file;
  if (FUseMemoryMappedFiles) {
    switch (mapping_.Open(filename)) {
      case platform::MappedFile::Failure::None:
        break;
      case platform::MappedFile::Failure::Open:
      case platform::MappedFile::Failure::Size:
        ThrowCannotOpen(filename, errno);
      case platform::MappedFile::Failure::Map:
        throw ETCIOError("Cannot create memory mapping of file " + filename +
                         ". It cannot be brought into memory: " + platform::ErrorText(errno));
    }
    file = mapping_.bytes();
  } else {
    platform::DataFile source;
    if (platform::OpenDataFile(filename, source) != platform::DataFileFailure::None) ThrowCannotOpen(filename, errno);
    const auto fileSize = static_cast<std::int64_t>(std::min<std::uint64_t>(source.size, INT64_MAX));
    if (Offset < 0 || Offset > fileSize) throw ETCIOError("Cannot read file " + filename);
    const std::int64_t wanted = Size > 0 ? std::min(Size, fileSize - Offset) : fileSize - Offset;
    copy_.resize(static_cast<std::size_t>(wanted));
    const auto got = platform::ReadAt(source.fd.Get(), copy_, static_cast<std::uint64_t>(Offset));
    if (!got || *got != copy_.size()) throw ETCIOError("Cannot read file " + filename);
    file = copy_;
    Offset = 0;
    Size = 0;
  }

  // Bound the catalogue: an appended catalogue ends where its entry says, never
  // beyond the file.
  if (Offset < 0 || static_cast<std::uint64_t>(Offset) > file.size())
    throw ETCIOError("This file is not a valid GNU gettext catalogue file: " + filename);
  std::uint64_t length = file.size() - static_cast<std::uint64_t>(Offset);
  if (Size > 0) length = std::min<std::uint64_t>(length, static_cast<std::uint64_t>(Size));
  momemory = file.subspan(static_cast<std::size_t>(Offset), static_cast<std::size_t>(length));

  if (momemory.size() < kHeaderBytes)
    throw ETCIOError("This file is not a valid GNU gettext catalogue file: " + filename);
  const std::uint32_t magic = ReadCardinal(0);
  if (magic != kMagic && magic != kSwappedMagic)
    throw ETCIOError("This file is not a valid GNU gettext catalogue file: " + filename);
  doswap = magic == kSwappedMagic;
  N = ReadCardinal(8);
  O = ReadCardinal(12);
  T = ReadCardinal(16);
  const std::uint64_t tableBytes = 8ull * N;
  if (N >= 0x80000000u || O + tableBytes > momemory.size() || T + tableBytes > momemory.size())
    throw ETCIOError("This GNU gettext catalogue file is damaged: " + filename);

  // The largest power of two not above N, and half of it.
  std::uint64_t s = 1;
  for (std::uint32_t c = N; c != 0; c >>= 1) s <<= 1;
  s >>= 1;
  startindex = static_cast<std::int32_t>(s);
  startstep = static_cast<std::int32_t>(s >> 1);
}

std::uint32_t TMoFile::ReadCardinal(std::uint64_t offset) const {
  std::uint32_t v = 0;
  if (offset + 4 > momemory.size()) return 0;  // callers check first; never read past
  std::memcpy(&v, momemory.data() + offset, 4);
  if constexpr (std::endian::native == std::endian::big) v = SwapBytes32(v);
  return doswap ? SwapBytes32(v) : v;
}

bool TMoFile::EntryBytes(std::uint32_t tableOffset, std::int64_t i,
                         std::string_view& bytes) const {
  const std::uint64_t entry = tableOffset + 8ull * static_cast<std::uint64_t>(i - 1);
  const std::uint64_t length = ReadCardinal(entry);
  const std::uint64_t offset = ReadCardinal(entry + 4);
  if (offset + length > momemory.size()) return false;
  bytes = {reinterpret_cast<const char*>(momemory.data() + offset), length};
  return true;
}

void TMoFile::ReportCorruptEntry() const {
  if (!corruptEntryReported_.exchange(true))
    platform::DebugLog("Damaged entry in the catalogue " + filename_ +
                   "; its messages stay untranslated");
}

std::string TMoFile::gettext(std::string_view msgid, bool& found) const {
  found = false;
  if (N == 0) return std::string(msgid);
  std::int64_t i = startindex;
  std::int64_t step = startstep;
  for (;;) {
    std::string_view entry;
    if (!EntryBytes(O, i, entry)) {
      ReportCorruptEntry();
      return std::string(msgid);
    }
    const std::size_t common = std::min(msgid.size(), entry.size());
    int d = 0;
    for (std::size_t k = 0; k < common && d == 0; ++k)
      d = static_cast<unsigned char>(msgid[k]) - static_cast<unsigned char>(entry[k]);
    if (d == 0 && msgid.size() != entry.size()) d = msgid.size() < entry.size() ? -1 : 1;
    if (d == 0) {
      std::string_view translation;
      if (!EntryBytes(T, i, translation)) {
        ReportCorruptEntry();
        return std::string(msgid);
      }
      found = true;
      return std::string(translation);
    }
    if (step == 0) return std::string(msgid);
    if (d < 0)
      i = i < step + 1 ? 1 : i - step;
    else
      i = std::min<std::int64_t>(i + step, N);
    step >>= 1;
  }
}

}  // namespace veltrum::l10n
