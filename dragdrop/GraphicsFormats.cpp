// Picture formats.
#include "dragdrop/GraphicsFormats.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <QBuffer>

#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TGDIClipboardFormat::Class{"TGDIClipboardFormat", &TClipboardFormat::Class, nullptr, ddRead,
                                                       nullptr};
const TClipboardFormatClass TPaletteClipboardFormat::Class{"TPaletteClipboardFormat", &TGDIClipboardFormat::Class,
                                                           CreateClipboardFormat<TPaletteClipboardFormat>, ddRead,
                                                           nullptr};
const TClipboardFormatClass TCustomBitmapClipboardFormat::Class{"TCustomBitmapClipboardFormat",
                                                                &TGDIClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TBitmapClipboardFormat::Class{"TBitmapClipboardFormat",
                                                          &TCustomBitmapClipboardFormat::Class,
                                                          CreateClipboardFormat<TBitmapClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TDIBClipboardFormat::Class{"TDIBClipboardFormat", &TCustomBitmapClipboardFormat::Class,
                                                       CreateClipboardFormat<TDIBClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TCustomMetaFileClipboardFormat::Class{"TCustomMetaFileClipboardFormat",
                                                                  &TClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TMetaFileClipboardFormat::Class{"TMetaFileClipboardFormat",
                                                            &TCustomMetaFileClipboardFormat::Class,
                                                            CreateClipboardFormat<TMetaFileClipboardFormat>, ddRead,
                                                            nullptr};
const TClipboardFormatClass TEnhMetaFileClipboardFormat::Class{
    "TEnhMetaFileClipboardFormat", &TCustomMetaFileClipboardFormat::Class,
    CreateClipboardFormat<TEnhMetaFileClipboardFormat>, ddRead, nullptr};
const TDataFormatClass TBitmapDataFormat::Class{"TBitmapDataFormat", &TCustomDataFormat::Class,
                                                &TBitmapDataFormat::RegisterMappings};
const TDataFormatClass TMetaFileDataFormat::Class{"TMetaFileDataFormat", &TCustomDataFormat::Class,
                                                  &TMetaFileDataFormat::RegisterMappings};

std::uint16_t TPaletteClipboardFormat::GetClipboardFormat() const { return CF_PALETTE; }
std::uint16_t TBitmapClipboardFormat::GetClipboardFormat() const { return CF_BITMAP; }
std::uint16_t TDIBClipboardFormat::GetClipboardFormat() const { return CF_DIB; }
std::uint16_t TMetaFileClipboardFormat::GetClipboardFormat() const { return CF_METAFILEPICT; }
std::uint16_t TEnhMetaFileClipboardFormat::GetClipboardFormat() const { return CF_ENHMETAFILE; }

namespace {
constexpr std::uint32_t BitmapInfoHeaderSize = 40;
constexpr std::uint32_t BitmapFileHeaderSize = 14;
// The header record of an enhanced metafile: its type, its own size, the signature and
// the size of the whole metafile at their offsets.
constexpr std::uint32_t EmrHeader = 1;
constexpr std::uint32_t EmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t EmfHeaderSizeAt = 4;
constexpr std::size_t EmfSignatureAt = 40;
constexpr std::size_t EmfBytesAt = 48;
constexpr std::uint32_t EmfSmallestHeader = 88;
}  // namespace

std::optional<std::uint32_t> PackedDIBBitsOffset(std::span<const std::byte> dib) {
  if (dib.size() < BitmapInfoHeaderSize) return std::nullopt;
  std::uint16_t bitCount = ReadLE16(dib, 14);
  std::uint32_t compression = ReadLE32(dib, 16);
  std::uint64_t headerSize = BitmapInfoHeaderSize;
  if (bitCount <= 8) headerSize += 4ull << bitCount;
  else if (compression & 3) headerSize += 12;
  if (dib.size() < headerSize) return std::nullopt;
  return static_cast<std::uint32_t>(BitmapFileHeaderSize + headerSize);
}

std::optional<QByteArray> PackedDIBToBitmapFile(std::span<const std::byte> dib) {
  auto bitsOffset = PackedDIBBitsOffset(dib);
  if (!bitsOffset || dib.size() > 0x7FFFFFFF - BitmapFileHeaderSize) return std::nullopt;
  QByteArray file(static_cast<qsizetype>(BitmapFileHeaderSize + dib.size()), '\0');
  auto header = std::span(reinterpret_cast<std::byte*>(file.data()), BitmapFileHeaderSize);
  WriteLE16(header, 0, 0x4D42);
  WriteLE32(header, 2, static_cast<std::uint32_t>(dib.size() + BitmapFileHeaderSize));
  WriteLE32(header, 10, *bitsOffset);
  std::memcpy(file.data() + BitmapFileHeaderSize, dib.data(), dib.size());
  return file;
}

std::vector<std::byte> BitmapToPackedDIB(const QImage& image) {
  QByteArray file;
  QBuffer buffer(&file);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP") ||
      file.size() <= static_cast<qsizetype>(BitmapFileHeaderSize))
    return {};
  auto* bytes = reinterpret_cast<const std::byte*>(file.constData());
  return std::vector<std::byte>(bytes + BitmapFileHeaderSize, bytes + file.size());
}

std::optional<std::span<const std::byte>> EnhancedMetafileIn(std::span<const std::byte> block) {
  if (block.size() < EmfSmallestHeader || ReadLE32(block, 0) != EmrHeader ||
      ReadLE32(block, EmfSignatureAt) != EmfSignature)
    return std::nullopt;
  const std::uint32_t headerSize = ReadLE32(block, EmfHeaderSizeAt);
  const std::uint32_t bytes = ReadLE32(block, EmfBytesAt);
  if (headerSize < EmfSmallestHeader || bytes < headerSize || bytes > block.size()) return std::nullopt;
  return block.first(bytes);
}

bool TEnhMetaFileClipboardFormat::DoGetData(IDataObject&, const TStgMedium& medium) {
  if (medium.tymed != TYMED_HGLOBAL) return false;
  const auto metafile = EnhancedMetafileIn(medium.hGlobal);
  if (!metafile) return false;
  metaFile_ = QByteArray(reinterpret_cast<const char*>(metafile->data()), static_cast<qsizetype>(metafile->size()));
  return true;
}

bool TDIBClipboardFormat::DoGetData(IDataObject&, const TStgMedium& medium) {
  if (medium.tymed != TYMED_HGLOBAL) return false;
  auto file = PackedDIBToBitmapFile(medium.hGlobal);
  if (!file) return false;
  // The image reader checks the pixel data against the header; a corrupt block gives
  // an empty picture.
  bitmap_.loadFromData(*file, "BMP");
  return true;
}

bool TDIBClipboardFormat::DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) {
  if (!(formatEtcIn.tymed & TYMED_HGLOBAL)) return false;
  auto dib = BitmapToPackedDIB(bitmap_);
  if (dib.empty()) return false;
  medium.hGlobal = std::move(dib);
  medium.tymed = TYMED_HGLOBAL;
  return true;
}

void TBitmapDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TDIBClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TBitmapClipboardFormat::Class, 1, ccBoth);
  RegisterCompatibleFormat(Class, TPaletteClipboardFormat::Class, 1, ccBoth);
}

bool TBitmapDataFormat::Assign(TClipboardFormat& source) {
  if (auto* bitmap = dynamic_cast<TCustomBitmapClipboardFormat*>(&source)) {
    SetBitmap(bitmap->Bitmap());
    return true;
  }
  if (dynamic_cast<TPaletteClipboardFormat*>(&source)) return true;  // no palette objects here
  return TCustomDataFormat::Assign(source);
}

bool TBitmapDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* bitmap = dynamic_cast<TCustomBitmapClipboardFormat*>(&dest)) {
    bitmap->Bitmap() = bitmap_;
    return true;
  }
  if (dynamic_cast<TPaletteClipboardFormat*>(&dest)) return true;
  return TCustomDataFormat::AssignTo(dest);
}

void TMetaFileDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TEnhMetaFileClipboardFormat::Class, 0);
  RegisterCompatibleFormat(Class, TMetaFileClipboardFormat::Class, 1);
}

bool TMetaFileDataFormat::Assign(TClipboardFormat& source) {
  if (auto* metaFile = dynamic_cast<TCustomMetaFileClipboardFormat*>(&source)) {
    Changing();
    metaFile_ = metaFile->MetaFile();
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

}  // namespace veltrum::dragdrop
