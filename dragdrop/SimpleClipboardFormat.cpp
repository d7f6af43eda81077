// Reading and writing byte-block clipboard formats, and the three ready bases.
#include "dragdrop/SimpleClipboardFormat.h"

#include "platform/DebugLog.h"
#include "platform/pure/FileNames.h"

#include <algorithm>
#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TCustomSimpleClipboardFormat::Class{"TCustomSimpleClipboardFormat",
                                                                &TClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TCustomAnsiStringClipboardFormat::Class{
    "TCustomAnsiStringClipboardFormat", &TCustomSimpleClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TCustomStringListClipboardFormat::Class{
    "TCustomStringListClipboardFormat", &TCustomSimpleClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TCustomDWORDClipboardFormat::Class{"TCustomDWORDClipboardFormat",
                                                               &TCustomSimpleClipboardFormat::Class, nullptr, ddRead,
                                                               nullptr};

std::u16string AnsiToUnicode(std::string_view text) { return platform::DecodeFileName(text); }
std::string UnicodeToAnsi(std::u16string_view text) { return platform::EncodeFileName(text); }

std::uint32_t ReadLE32(std::span<const std::byte> data, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | std::to_integer<std::uint32_t>(data[offset + i]);
  return value;
}

std::uint16_t ReadLE16(std::span<const std::byte> data, std::size_t offset) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(data[offset]) |
                                    (std::to_integer<unsigned>(data[offset + 1]) << 8));
}

void WriteLE32(std::span<std::byte> data, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) data[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

void WriteLE16(std::span<std::byte> data, std::size_t offset, std::uint16_t value) {
  data[offset] = static_cast<std::byte>(value & 0xFF);
  data[offset + 1] = static_cast<std::byte>(value >> 8);
}

bool TCustomSimpleClipboardFormat::DoGetData(IDataObject& dataObject, const TStgMedium& medium) {
  if (medium.tymed == TYMED_HGLOBAL) {
    auto size = static_cast<std::int64_t>(medium.hGlobal.size());
    return size > 0 ? ReadMedium(dataObject, medium, size) : true;
  }
  if (medium.tymed == TYMED_ISTREAM && medium.stream) {
    std::uint64_t streamSize = 0;
    if (!medium.stream->Stat(streamSize)) return false;
    auto size = static_cast<std::int64_t>(static_cast<std::int32_t>(streamSize & 0xFFFFFFFF));
    return size > 0 ? ReadMedium(dataObject, medium, size) : true;
  }
  // Storages have no counterpart here: the medium is unsupported.
  return false;
}

bool TCustomSimpleClipboardFormat::ReadMedium(IDataObject&, const TStgMedium& medium, std::int64_t size) {
  if (size <= 0) return false;
  if (medium.tymed == TYMED_HGLOBAL) {
    auto bytes = std::span<const std::byte>(medium.hGlobal).first(
        static_cast<std::size_t>(std::min<std::int64_t>(size, static_cast<std::int64_t>(medium.hGlobal.size()))));
    return DecodeData(bytes);
  }
  if (medium.tymed != TYMED_ISTREAM || !medium.stream) return false;
  // The buffer grows with what actually arrives, so a stream that claims more than it
  // holds costs no more than its real bytes; a short stream fails the decode.
  if (!medium.stream->Seek(0, IStream::TOrigin::Begin)) return false;
  std::vector<std::byte> buffer;
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::int64_t>(size, StreamChunkSize)));
  auto remaining = static_cast<std::uint64_t>(size);
  while (remaining > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunk.size()));
    std::size_t got = 0;
    if (!medium.stream->Read(std::span(chunk).first(want), got)) return false;
    if (got == 0) break;
    got = std::min(got, want);
    buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    remaining -= got;
  }
  if (remaining != 0) return false;
  return DecodeData(buffer);
}

bool TCustomSimpleClipboardFormat::ReadMediumInto(const TStgMedium& medium, std::span<std::byte> buffer) {
  if (buffer.empty()) return false;
  if (medium.tymed == TYMED_HGLOBAL) {
    if (medium.hGlobal.size() < buffer.size()) return false;
    std::memcpy(buffer.data(), medium.hGlobal.data(), buffer.size());
    return true;
  }
  if (medium.tymed != TYMED_ISTREAM || !medium.stream) return false;
  if (!medium.stream->Seek(0, IStream::TOrigin::Begin)) return false;
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    std::size_t got = 0;
    if (!medium.stream->Read(buffer.subspan(filled), got)) return false;
    if (got == 0) break;
    filled += got;
  }
  return true;
}

bool TCustomSimpleClipboardFormat::DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) {
  std::int64_t size = GetEncodedSize();
  if (size <= 0) return false;
  std::vector<std::byte> block(static_cast<std::size_t>(size));
  if (formatEtcIn.tymed != TYMED_ALL && (formatEtcIn.tymed & TYMED_ISTREAM) && (formatEtc_.tymed & TYMED_ISTREAM)) {
    // A failure while the stream is built, an exception included, leaves no medium.
    try {
      if (!EncodeData(block)) return false;
      auto stream = std::make_shared<TMemoryStream>(std::move(block));
      stream->Seek(0, IStream::TOrigin::End);
      medium.stream = std::make_shared<TFixedStreamAdapter>(std::move(stream));
      medium.tymed = TYMED_ISTREAM;
      return true;
    } catch (const std::exception& error) {
      platform::DebugLog(std::string("A stream medium could not be made: ") + error.what());
      medium.Release();
      return false;
    }
  }
  if ((formatEtcIn.tymed & TYMED_HGLOBAL) && (formatEtc_.tymed & TYMED_HGLOBAL)) {
    if (!EncodeData(block)) return false;
    medium.hGlobal = std::move(block);
    medium.tymed = TYMED_HGLOBAL;
    return true;
  }
  return false;
}

bool TCustomAnsiStringClipboardFormat::DecodeData(std::span<const std::byte> data) {
  data_.assign(reinterpret_cast<const char*>(data.data()), data.size());
  if (trimZeroes_) {
    if (auto zero = data_.find('\0'); zero != std::string::npos) data_.resize(zero);
  }
  return true;
}

bool TCustomAnsiStringClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (data_.size() + 1 < data.size()) return false;
  // The string's characters followed by its terminating zero, as far as the block goes.
  std::size_t fromText = std::min(data.size(), data_.size());
  if (fromText) std::memcpy(data.data(), data_.data(), fromText);
  if (data.size() > data_.size()) data[data_.size()] = std::byte{0};
  return true;
}

bool TCustomStringListClipboardFormat::DecodeData(std::span<const std::byte> data) {
  // The last byte counts as a terminator, whatever the source put there.
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.empty() ? 0 : data.size() - 1);
  if (auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  lines_.SetText(AnsiToUnicode(text));
  return true;
}

bool TCustomStringListClipboardFormat::EncodeData(std::span<std::byte> data) {
  std::string text = UnicodeToAnsi(lines_.Text());
  if (data.size() != text.size() + 1) return false;
  if (!text.empty()) std::memcpy(data.data(), text.data(), text.size());
  data[text.size()] = std::byte{0};
  return true;
}

std::int64_t TCustomStringListClipboardFormat::GetEncodedSize() const {
  return static_cast<std::int64_t>(UnicodeToAnsi(lines_.Text()).size()) + 1;
}

bool TCustomDWORDClipboardFormat::DecodeData(std::span<const std::byte> data) {
  if (data.size() < 4) return false;
  value_ = ReadLE32(data, 0);
  return true;
}

bool TCustomDWORDClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (data.size() != 4) return false;
  WriteLE32(data, 0, value_);
  return true;
}

}  // namespace veltrum::dragdrop
