// The multi-format and combined drop targets.
#include "dragdrop/DropMultiTarget.h"

#include "dragdrop/DragDropError.h"

namespace veltrum::dragdrop {

TCustomDropMultiTarget::TCustomDropMultiTarget() {
  SetDragTypes(dtCopy | dtLink);
  SetGetDataOnEnter(false);
  dataFormats_ = std::make_unique<TDataFormats>();
}

TCustomDropMultiTarget::~TCustomDropMultiTarget() { WaitForTransfer(); }

bool TCustomDropMultiTarget::HasValidFormats(IDataObject& dataObject) {
  std::vector<TFormatEtc> offered;
  if (dataObject.EnumFormatEtc(TDataDirectionFlag::Get, offered) != S_OK) return false;
  for (const TFormatEtc& format : offered) {
    for (std::size_t i = 0; i < dataFormats_->Count(); ++i) {
      TCustomDataFormat& dataFormat = dataFormats_->Formats(i);
      if (!dataFormat.AcceptFormat(format) || !dataFormat.HasValidFormats(dataObject)) continue;
      bool accept = true;
      DoAcceptFormat(dataFormat, accept);
      if (accept) return true;
    }
  }
  return false;
}

bool TCustomDropMultiTarget::GetDropData(IDataObject& dataObject) {
  bool result = false;
  for (std::size_t i = 0; i < dataFormats_->Count(); ++i) {
    TCustomDataFormat& dataFormat = dataFormats_->Formats(i);
    if (!dataFormat.HasValidFormats(dataObject)) continue;
    bool accept = true;
    DoAcceptFormat(dataFormat, accept);
    if (accept && dataFormat.GetData(dataObject)) result = true;
  }
  return result;
}

void TCustomDropMultiTarget::ClearDropData() {
  if (AsyncTransfer()) throw EDragDropError("Can't clear data while async data transfer is in progress");
  for (std::size_t i = 0; i < dataFormats_->Count(); ++i) dataFormats_->Formats(i).Clear();
}

void TCustomDropMultiTarget::DoAcceptFormat(const TCustomDataFormat& dataFormat, bool& accept) {
  if (OnAcceptFormat) OnAcceptFormat(dataFormat, accept);
}

TDropMixTarget::TDropMixTarget() {
  RegisterAllFormats();
  SetOptimizedMove(true);
  fileFormat_ = std::make_unique<TFileDataFormat>(this);
  urlFormat_ = std::make_unique<TURLDataFormat>(this);
  bitmapFormat_ = std::make_unique<TBitmapDataFormat>(this);
  metaFileFormat_ = std::make_unique<TMetaFileDataFormat>(this);
  textFormat_ = std::make_unique<TTextDataFormat>(this);
  fileMapFormat_ = std::make_unique<TFileMapDataFormat>(this);
  dataFormat_ = std::make_unique<TDataStreamDataFormat>(this);
}

TDropMixTarget::~TDropMixTarget() {
  // The transfer thread may still be reading the data formats.
  WaitForTransfer();
  dataFormat_.reset();
  fileMapFormat_.reset();
  textFormat_.reset();
  metaFileFormat_.reset();
  bitmapFormat_.reset();
  urlFormat_.reset();
  fileFormat_.reset();
}

void TDropMixTarget::DoAcceptFormat(const TCustomDataFormat& dataFormat, bool& accept) {
  if (accept) {
    TComboFormatType kind = &dataFormat == fileFormat_.get() || &dataFormat == fileMapFormat_.get()
                                ? TComboFormatType::mfFile
                            : &dataFormat == urlFormat_.get()      ? TComboFormatType::mfURL
                            : &dataFormat == bitmapFormat_.get()   ? TComboFormatType::mfBitmap
                            : &dataFormat == metaFileFormat_.get() ? TComboFormatType::mfMetaFile
                            : &dataFormat == textFormat_.get()     ? TComboFormatType::mfText
                            : &dataFormat == dataFormat_.get()     ? TComboFormatType::mfData
                                                                   : TComboFormatType::mfCustom;
    accept = (formats_ & FormatBit(kind)) != 0;
  }
  if (accept) TCustomDropMultiTarget::DoAcceptFormat(dataFormat, accept);
}

}  // namespace veltrum::dragdrop
