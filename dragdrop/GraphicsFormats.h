// Pictures: the device-independent bitmap (read into a QImage through a bitmap file
// header), the enhanced metafile (kept as its bytes, the way "image/x-emf" carries it),
// and the palette, bitmap-handle and metafile-picture formats, whose GDI handles have no
// counterpart here - they are refused.
#pragma once

#include "dragdrop/DataFormat.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <span>

namespace veltrum::dragdrop {

// The bit offset of a packed DIB in its bitmap file: 14 + the 40-byte header + the
// palette (bit counts up to 8) or the three colour masks (bit-field compression).
// None when the block is too short for its header, palette or masks.
std::optional<std::uint32_t> PackedDIBBitsOffset(std::span<const std::byte> dib);
// A packed DIB as a bitmap file (file header + the block); none when it is refused.
std::optional<QByteArray> PackedDIBToBitmapFile(std::span<const std::byte> dib);
// A picture as a packed DIB (a bitmap file without its file header); empty on failure.
std::vector<std::byte> BitmapToPackedDIB(const QImage& image);
// The enhanced metafile a block holds: its header record says it is one and how many
// bytes it takes, which the block must hold; a memory block may be longer than that.
// None when the block holds no metafile.
std::optional<std::span<const std::byte>> EnhancedMetafileIn(std::span<const std::byte> block);

class TGDIClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }

 protected:
  using TClipboardFormat::TClipboardFormat;
};

// GDI palettes do not exist here: nothing is ever read or written.
class TPaletteClipboardFormat : public TGDIClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TPaletteClipboardFormat() : TGDIClipboardFormat(TYMED_GDI) {}
  std::uint16_t GetClipboardFormat() const override;
  void Clear() override {}
};

class TCustomBitmapClipboardFormat : public TGDIClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { bitmap_ = QImage(); }
  QImage& Bitmap() { return bitmap_; }

 protected:
  using TGDIClipboardFormat::TGDIClipboardFormat;
  QImage bitmap_;
};

// Bitmap handles (GDI) do not exist here: refused.
class TBitmapClipboardFormat : public TCustomBitmapClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TBitmapClipboardFormat() : TCustomBitmapClipboardFormat(TYMED_GDI) {}
  std::uint16_t GetClipboardFormat() const override;
};

class TDIBClipboardFormat : public TCustomBitmapClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TDIBClipboardFormat() : TCustomBitmapClipboardFormat(TYMED_HGLOBAL) {}
  std::uint16_t GetClipboardFormat() const override;

 protected:
  bool DoGetData(IDataObject& dataObject, const TStgMedium& medium) override;
  bool DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) override;
};

// A metafile, as its bytes.
class TCustomMetaFileClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { metaFile_.clear(); }
  const QByteArray& MetaFile() const { return metaFile_; }

 protected:
  using TClipboardFormat::TClipboardFormat;
  QByteArray metaFile_;
};

// A metafile picture names its metafile by a GDI handle, which no other process can
// use here: nothing is ever read.
class TMetaFileClipboardFormat : public TCustomMetaFileClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TMetaFileClipboardFormat() : TCustomMetaFileClipboardFormat(TYMED_MFPICT) {}
  std::uint16_t GetClipboardFormat() const override;
};

// An enhanced metafile travels as its bytes in a memory block.
class TEnhMetaFileClipboardFormat : public TCustomMetaFileClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TEnhMetaFileClipboardFormat() : TCustomMetaFileClipboardFormat(TYMED_ENHMF | TYMED_HGLOBAL) {}
  std::uint16_t GetClipboardFormat() const override;

 protected:
  bool DoGetData(IDataObject& dataObject, const TStgMedium& medium) override;
};

class TBitmapDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override { Changing(); bitmap_ = QImage(); }
  bool HasData() const override { return !bitmap_.isNull(); }
  static void RegisterMappings();
  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& value) { Changing(); bitmap_ = value; }

 private:
  QImage bitmap_;
};

class TMetaFileDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;
  bool Assign(TClipboardFormat& source) override;
  void Clear() override { Changing(); metaFile_.clear(); }
  bool HasData() const override { return !metaFile_.isEmpty(); }
  static void RegisterMappings();
  const QByteArray& MetaFile() const { return metaFile_; }

 private:
  QByteArray metaFile_;
};

}  // namespace veltrum::dragdrop
