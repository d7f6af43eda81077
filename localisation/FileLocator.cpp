// The appended-catalogue table reader and the shared catalogue list (FileLocator.h).
#include "localisation/FileLocator.h"
#include "localisation/detail/StripBlanks.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <span>
#include <streambuf>
#include <vector>

#include "localisation/TextCatalogErrors.h"
#include "platform/DataFile.h"
#include "platform/DebugLog.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::l10n {
namespace {

constexpr std::size_t kBlock = 100000;
constexpr std::size_t kMarkerBytes = 39;
// Longer names are not paths a catalogue lives under; they end the table.
constexpr std::uint64_t kMaxNameBytes = 4096;
// The end marker closes what is appended to the program; whatever follows it (a
// signature, say) is far shorter than this.
constexpr std::uint64_t kTrailerBytes = 64 * 1024;

bool ReadUInt64(std::istream& stream, std::uint64_t at, std::uint64_t& value) {
  std::array<unsigned char, 8> bytes{};
  stream.clear();
  stream.seekg(static_cast<std::streamoff>(at));
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), 8)) return false;
  value = 0;
  for (int k = 7; k >= 0; --k) value = (value << 8) | bytes[static_cast<std::size_t>(k)];
  return true;
}

// Reads the data file that was opened and checked, through its descriptor: the table is
// searched in the very file that was found to be regular, not in whatever the path
// names by the time it is read again.
class DataFileBuffer final : public std::streambuf {
 public:
  explicit DataFileBuffer(const platform::DataFile& file) : fd_(file.fd.Get()), size_(file.size) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    start_ += static_cast<std::uint64_t>(gptr() - eback());
    const auto got = platform::ReadAt(fd_, ToBytes(), start_);
    const std::size_t count = got.value_or(0);
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return count == 0 ? traits_type::eof() : traits_type::to_int_type(buffer_[0]);
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override {
    const auto current = static_cast<off_type>(start_ + static_cast<std::uint64_t>(gptr() - eback()));
    const off_type base = from == std::ios_base::beg ? 0 : from == std::ios_base::cur ? current : static_cast<off_type>(size_);
    const off_type target = base + offset;
    if (target < 0 || static_cast<std::uint64_t>(target) > size_) return pos_type(off_type(-1));
    start_ = static_cast<std::uint64_t>(target);
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }

 private:
  std::span<std::uint8_t> ToBytes() { return {reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size()}; }

  int fd_;
  std::uint64_t size_;
  std::uint64_t start_ = 0;  // the file offset of the buffer's first byte
  std::array<char, 65536> buffer_{};
};

// The offset of the signature's last occurrence inside [from, to), or -1. Reads
// backwards in blocks, each overlapping the one after it by the signature's length less
// one, so an occurrence across a block boundary is found; reads nothing before the
// occurrence it finds.
std::int64_t FindLastSignaturePos(std::string_view signature, std::istream& stream, std::uint64_t from,
                                  std::uint64_t to) {
  if (signature.empty() || to < from || to - from < signature.size()) return -1;
  std::vector<char> block;
  std::uint64_t end = to;
  for (;;) {
    const std::uint64_t begin = end - from > kBlock ? end - kBlock : from;
    block.resize(static_cast<std::size_t>(end - begin));
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(begin));
    if (!stream.read(block.data(), static_cast<std::streamsize>(block.size()))) return -1;
    const std::size_t p = std::string_view(block.data(), block.size()).rfind(signature);
    if (p != std::string_view::npos) return static_cast<std::int64_t>(begin + p);
    if (begin == from) return -1;
    end = begin + signature.size() - 1;
  }
}

}  // namespace

std::string BeginMarker() {
  const std::string prefix = "VTC";
  return prefix + "C61ED6D7-5985-3BFC-4A23-D21E61736F86";
}

std::string EndMarker() {
  const std::string prefix = "VTC";
  return prefix + "2AB64B31-3075-48A0-026B-8376DFD2F9BE";
}

TFileLocator::~TFileLocator() {
  std::lock_guard lock(MoFilesCS);
  if (!MoFiles.empty())
    platform::DebugLog("Localisation: catalogues still open at shut-down: " +
                   std::to_string(MoFiles.size()));
}

std::int64_t TFileLocator::FindSignaturePos(std::string_view signature, std::istream& stream) {
  if (signature.empty()) return 0;
  stream.clear();
  stream.seekg(0);
  std::vector<char> window(2 * kBlock);
  stream.read(window.data(), kBlock);
  std::size_t held = static_cast<std::size_t>(stream.gcount());
  std::int64_t base = 0;
  for (;;) {
    stream.read(window.data() + held, kBlock);
    const std::size_t got = static_cast<std::size_t>(stream.gcount());
    const std::string_view text(window.data(), held + got);
    const std::size_t p = text.find(signature);
    if (p != std::string_view::npos) return base + static_cast<std::int64_t>(p);
    if (got < kBlock) return 0;
    std::memmove(window.data(), window.data() + held, got);
    base += static_cast<std::int64_t>(held);
    held = got;
  }
}

void TFileLocator::Analyze(const std::string& executablePath) {
  executablePath_ = executablePath;
  const std::string_view folder = platform::FolderWithSlash(executablePath);
  basedirectory = platform::PathFromNative(folder.empty() ? std::string_view("./") : folder);
  filelist.clear();

  // Only a regular file is searched: a FIFO in the program's place is never waited on.
  platform::DataFile file;
  if (platform::OpenDataFile(executablePath, file) != platform::DataFileFailure::None || file.size == 0) return;
  DataFileBuffer buffer(file);
  std::istream stream(&buffer);
  const std::uint64_t fileSize = file.size;
  // The table is appended to the program: its end marker lies in the last bytes and its
  // begin marker before the catalogues. Only that part is read, from the end; the
  // program's own image (tens of megabytes with debug information) is not searched.
  const std::int64_t p2 =
      FindLastSignaturePos(EndMarker(), stream, fileSize > kTrailerBytes ? fileSize - kTrailerBytes : 0, fileSize);
  if (p2 <= 0) return;
  const std::int64_t p1 = FindLastSignaturePos(BeginMarker(), stream, 0, static_cast<std::uint64_t>(p2));
  if (p1 <= 0) return;

  // Offsets in the table come from the file: every sum is checked, in unsigned
  // arithmetic, before it is used.
  const std::uint64_t B = static_cast<std::uint64_t>(p1) + kMarkerBytes;
  const auto tableEnd = static_cast<std::uint64_t>(p2);
  std::uint64_t t = 0;
  std::uint64_t X = 0;
  if (tableEnd < B + 8 || !ReadUInt64(stream, tableEnd - 8, t) || __builtin_add_overflow(B, t, &X)) return;
  // Each entry must lie after the previous one and before the end marker, so a
  // hostile table can neither loop nor send the reader outside the file.
  while (X >= B && X <= tableEnd && tableEnd - X >= 24) {
    std::uint64_t next = 0, dataOffset = 0, size = 0;
    if (!ReadUInt64(stream, X, next) || next == 0) return;
    if (!ReadUInt64(stream, X + 8, dataOffset) || !ReadUInt64(stream, X + 16, size)) return;
    std::uint64_t nextX = 0;
    std::uint64_t offset = 0;
    if (__builtin_add_overflow(B, next, &nextX) || nextX < X + 24 || nextX > tableEnd) return;
    const std::uint64_t nameBytes = nextX - (X + 24);
    if (nameBytes > kMaxNameBytes) return;
    if (__builtin_add_overflow(B, dataOffset, &offset) || offset > fileSize || size > fileSize - offset) return;
    const TEmbeddedFileInfo info{static_cast<std::int64_t>(offset), static_cast<std::int64_t>(size)};
    std::string name(static_cast<std::size_t>(nameBytes), '\0');
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(X + 24));
    if (!stream.read(name.data(), static_cast<std::streamsize>(nameBytes))) return;
    const QString key = detail::StripBlanks(QString::fromUtf8(name));
    if (!filelist.emplace(key, info).second) return;  // a name twice ends the table
    X = nextX;
  }
}

const TEmbeddedFileInfo* TFileLocator::FindEmbedded(const QString& filename) const {
  if (filelist.empty()) return nullptr;
  QString rest = filename;
  if (rest.startsWith(basedirectory, Qt::CaseSensitive)) rest.remove(0, basedirectory.size());
  const auto found = filelist.find(rest);
  return found == filelist.end() ? nullptr : &found->second;
}

bool TFileLocator::FileExists(const QString& filename) const {
  return FindEmbedded(filename) != nullptr;
}

TMoFile* TFileLocator::GetMoFile(const QString& filename) {
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::string path = platform::NativePath(filename);
  if (const TEmbeddedFileInfo* info = FindEmbedded(filename); info != nullptr &&
      filename.startsWith(basedirectory, Qt::CaseSensitive)) {
    path = executablePath_;
    offset = info->offset;
    size = info->size;
  }
  std::lock_guard lock(MoFilesCS);
  const std::string key = path + " //\\\\ " + std::to_string(offset);
  auto& slot = MoFiles[key];
  if (!slot) {
    try {
      slot = std::make_unique<TMoFile>(path, offset, size, true);
    } catch (...) {
      MoFiles.erase(key);
      throw;
    }
  }
  ++slot->Users;
  return slot.get();
}

void TFileLocator::ReleaseMoFile(TMoFile* mofile) {
  if (mofile == nullptr) return;
  std::lock_guard lock(MoFilesCS);
  if (--mofile->Users > 0) return;
  for (auto it = MoFiles.begin(); it != MoFiles.end(); ++it) {
    if (it->second.get() == mofile) {
      MoFiles.erase(it);
      return;
    }
  }
}

std::size_t TFileLocator::OpenCatalogueCount() const {
  std::lock_guard lock(MoFilesCS);
  return MoFiles.size();
}

}  // namespace veltrum::l10n
