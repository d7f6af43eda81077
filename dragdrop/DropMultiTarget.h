// Drop targets with data formats: the multi-format target decides whether a drag
// offers something one of its data formats accepts, fetches every accepting one and
// empties them again; the combined target owns seven data formats at fixed places and
// a Formats set that chooses which of them may take data.
#pragma once

#include "dragdrop/DropTarget.h"
#include "dragdrop/FileFormats.h"
#include "dragdrop/GraphicsFormats.h"
#include "dragdrop/InternetFormats.h"
#include "dragdrop/TextFormats.h"

#include <memory>

namespace veltrum::dragdrop {

using TAcceptFormatEvent = std::function<void(const TCustomDataFormat& dataFormat, bool& accept)>;

class TCustomDropMultiTarget : public TCustomDropTarget {
 public:
  TCustomDropMultiTarget();
  ~TCustomDropMultiTarget() override;
  bool HasValidFormats(IDataObject& dataObject) override;
  TDataFormats& DataFormatList() { return *dataFormats_; }
  TAcceptFormatEvent OnAcceptFormat;

 protected:
  bool GetDropData(IDataObject& dataObject) override;
  // Raises "Can't clear data while async data transfer is in progress" while a transfer runs.
  void ClearDropData() override;
  virtual void DoAcceptFormat(const TCustomDataFormat& dataFormat, bool& accept);
};

enum class TComboFormatType : std::uint8_t { mfText, mfFile, mfURL, mfBitmap, mfMetaFile, mfData, mfCustom };
using TComboFormatTypes = std::uint8_t;
constexpr TComboFormatTypes FormatBit(TComboFormatType type) { return static_cast<TComboFormatTypes>(1u << static_cast<unsigned>(type)); }
inline constexpr TComboFormatTypes DefaultComboFormats = 63;  // mfText .. mfData

class TDropMixTarget : public TCustomDropMultiTarget {
 public:
  TDropMixTarget();
  ~TDropMixTarget() override;

  TComboFormatTypes Formats() const { return formats_; }
  void SetFormats(TComboFormatTypes value) { formats_ = value; }

  TUnicodeStrings& Files() { return fileFormat_->Files(); }
  TUnicodeStrings& FileMaps() { return fileMapFormat_->FileMaps(); }
  const std::string& URL() const { return urlFormat_->URL(); }
  const std::u16string& Title() const { return urlFormat_->Title(); }
  const QImage& Bitmap() const { return bitmapFormat_->Bitmap(); }
  const QByteArray& MetaFile() const { return metaFileFormat_->MetaFile(); }
  std::u16string Text() const { return textFormat_->Text(); }
  TStreamList& Data() { return dataFormat_->Streams(); }

 protected:
  void DoAcceptFormat(const TCustomDataFormat& dataFormat, bool& accept) override;

 private:
  std::unique_ptr<TFileDataFormat> fileFormat_;
  std::unique_ptr<TURLDataFormat> urlFormat_;
  std::unique_ptr<TBitmapDataFormat> bitmapFormat_;
  std::unique_ptr<TMetaFileDataFormat> metaFileFormat_;
  std::unique_ptr<TTextDataFormat> textFormat_;
  std::unique_ptr<TFileMapDataFormat> fileMapFormat_;
  std::unique_ptr<TDataStreamDataFormat> dataFormat_;
  TComboFormatTypes formats_ = DefaultComboFormats;
};

}  // namespace veltrum::dragdrop
