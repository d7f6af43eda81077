// Clipboard formats that are one block of bytes, in memory or as a stream. The base
// reads and writes the medium once; a descendant only decodes a byte block, encodes
// its value into a zero-filled block and says how many bytes that takes.
//
// Every block comes from another process: DecodeData gets exactly the bytes of the
// medium and must never read outside them. Storage media have no meaning here and are
// refused.
#pragma once

#include "dragdrop/ClipboardFormat.h"
#include "dragdrop/UnicodeStrings.h"

#include <cstdint>
#include <span>
#include <string>

namespace veltrum::dragdrop {

// 8-bit text in clipboard data is UTF-8 here (lossless for file names).
std::u16string AnsiToUnicode(std::string_view text);
std::string UnicodeToAnsi(std::u16string_view text);

class TCustomSimpleClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }

  virtual bool DecodeData(std::span<const std::byte> data) = 0;
  // data is zero-filled, of the size the caller chose (normally GetEncodedSize()).
  virtual bool EncodeData(std::span<std::byte> data) = 0;
  // 0 or less: no data.
  virtual std::int64_t GetEncodedSize() const = 0;

  // Copies the first buffer.size() bytes of a memory or stream medium.
  static bool ReadMediumInto(const TStgMedium& medium, std::span<std::byte> buffer);

 protected:
  TCustomSimpleClipboardFormat() : TClipboardFormat(TYMED_HGLOBAL | TYMED_ISTREAM) {}
  using TClipboardFormat::TClipboardFormat;

  bool DoGetData(IDataObject& dataObject, const TStgMedium& medium) override;
  bool DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) override;
  virtual bool ReadMedium(IDataObject& dataObject, const TStgMedium& medium, std::int64_t size);
};

class TCustomAnsiStringClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { data_.clear(); }
  bool HasData() const override { return !data_.empty(); }
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override { return static_cast<std::int64_t>(data_.size()); }
  bool TrimZeroes() const { return trimZeroes_; }
  void SetTrimZeroes(bool value) { trimZeroes_ = value; }

 protected:
  std::string data_;
  bool trimZeroes_ = false;
};

class TCustomStringListClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { lines_.Clear(); }
  bool HasData() const override { return lines_.Count() > 0; }
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  // The byte length of the 8-bit text and its terminator.
  std::int64_t GetEncodedSize() const override;

 protected:
  TUnicodeStringList lines_;
};

class TCustomDWORDClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { value_ = 0; }
  // A block shorter than 4 bytes is refused.
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override { return 4; }

 protected:
  std::uint32_t value_ = 0;
};

// Little-endian field access for block codecs; callers check the bounds.
std::uint32_t ReadLE32(std::span<const std::byte> data, std::size_t offset);
std::uint16_t ReadLE16(std::span<const std::byte> data, std::size_t offset);
void WriteLE32(std::span<std::byte> data, std::size_t offset, std::uint32_t value);
void WriteLE16(std::span<std::byte> data, std::size_t offset, std::uint16_t value);

}  // namespace veltrum::dragdrop
