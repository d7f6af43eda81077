// Data formats, their lists and the component base that owns them.
#include "dragdrop/DataFormat.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DragDropError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ErrorText.h"

namespace veltrum::dragdrop {

const TDataFormatClass TCustomDataFormat::Class{"TCustomDataFormat", nullptr, nullptr};

std::size_t TClipboardFormats::Add(std::shared_ptr<TClipboardFormat> format) {
  if (ownsObjects_ && dataFormat_) format->SetDataFormat(dataFormat_);
  list_.push_back(std::move(format));
  return list_.size() - 1;
}

void TClipboardFormats::Assign(const TClipboardFormats& source) {
  Clear();
  ownsObjects_ = false;
  list_ = source.list_;
}

TClipboardFormat* TClipboardFormats::FindFormat(const TClipboardFormatClass& formatClass) const {
  for (const auto& format : list_)
    if (format->ClassType().InheritsFrom(formatClass)) return format.get();
  return nullptr;
}

TClipboardFormat* TClipboardFormats::FindFormat(std::uint16_t clipboardFormat) const {
  for (const auto& format : list_)
    if (format->GetClipboardFormat() == clipboardFormat) return format.get();
  return nullptr;
}

namespace {
std::string DataFormatName(const TCustomDataFormat* dataFormat) {
  return dataFormat ? dataFormat->ClassType().Name : "nil";
}
}  // namespace

TClipboardFormat& TClipboardFormats::GetFormat(const TClipboardFormatClass& formatClass) const {
  if (auto* format = FindFormat(formatClass)) return *format;
  throw EDragDropError(std::string("Clipboard format ") + formatClass.Name + " does not exist in " +
                       DataFormatName(dataFormat_) + "'s list of compatible formats");
}

TClipboardFormat& TClipboardFormats::GetFormat(std::uint16_t clipboardFormat) const {
  if (auto* format = FindFormat(clipboardFormat)) return *format;
  throw EDragDropError("Clipboard format " + std::to_string(clipboardFormat) + " does not exist in " +
                       DataFormatName(dataFormat_) + "'s list of compatible formats");
}

TCustomDataFormat::TCustomDataFormat(TDragDropComponent* owner) : owner_(owner) {
  if (owner_ && owner_->DataFormats()) owner_->DataFormats()->Add(this);
}

TCustomDataFormat::TCustomDataFormat(TDataFormatDirection direction) : direction_(direction) {}

TCustomDataFormat::~TCustomDataFormat() {
  compatibleFormats_.reset();
  if (owner_ && owner_->DataFormats()) owner_->DataFormats()->Remove(this);
}

TClipboardFormats& TCustomDataFormat::CompatibleFormats() {
  if (!compatibleFormats_) {
    compatibleFormats_ = std::make_unique<TClipboardFormats>(this, true);
    if (owner_) {
      owner_->GetCompatibleClipboardFormats(ClassType(), *compatibleFormats_);
    } else {
      TDragDropTier tier =
          direction_ == TDataFormatDirection::dfdConsumer ? TDragDropTier::ddtSource : TDragDropTier::ddtTarget;
      TDataFormatMap::Instance().GetClipboardFormats(ClassType(), *compatibleFormats_, tier);
    }
  }
  return *compatibleFormats_;
}

void TCustomDataFormat::Changing() {
  if (OnChanging) OnChanging();
}

bool TCustomDataFormat::GetData(IDataObject& dataObject) {
  bool result = false;
  auto& formats = CompatibleFormats();
  for (std::size_t i = 0; NeedsData() && i < formats.Count(); ++i) {
    TClipboardFormat& format = formats.Formats(i);
    format.Clear();
    if (format.GetData(dataObject) && format.HasData() && Assign(format)) {
      format.Clear();
      result = true;
    }
  }
  return result;
}

bool TCustomDataFormat::HasValidFormats(IDataObject& dataObject) {
  auto& formats = CompatibleFormats();
  for (std::size_t i = 0; i < formats.Count(); ++i)
    if (formats.Formats(i).HasValidFormats(dataObject)) return true;
  return false;
}

bool TCustomDataFormat::AcceptFormat(const TFormatEtc& formatEtc) {
  auto& formats = CompatibleFormats();
  for (std::size_t i = 0; i < formats.Count(); ++i)
    if (formats.Formats(i).AcceptFormat(formatEtc)) return true;
  return false;
}

std::size_t TDataFormats::Add(TCustomDataFormat* dataFormat) {
  if (auto index = IndexOf(dataFormat); index >= 0) return static_cast<std::size_t>(index);
  list_.push_back(dataFormat);
  return list_.size() - 1;
}

std::ptrdiff_t TDataFormats::IndexOf(const TCustomDataFormat* dataFormat) const {
  auto it = std::find(list_.begin(), list_.end(), dataFormat);
  return it == list_.end() ? -1 : it - list_.begin();
}

void TDataFormats::Remove(const TCustomDataFormat* dataFormat) {
  if (auto index = IndexOf(dataFormat); index >= 0) list_.erase(list_.begin() + index);
}

void TDragDropComponent::GetCompatibleClipboardFormats(const TDataFormatClass&, TClipboardFormats& formats) {
  formats.Clear();
}

char16_t* CopyWideChars(char16_t* dest, const char16_t* source, std::size_t count) {
  if (count) std::memcpy(dest, source, count * sizeof(char16_t));
  dest[count] = 0;
  return dest;
}

char16_t* CopyWideString(char16_t* dest, std::u16string_view source, std::size_t count) {
  return CopyWideChars(dest, source.data(), std::min(count, source.size()));
}

void RaiseOSError() {
  const int error = errno;
  throw EDragDropError("System error " + std::to_string(error) + ": " + platform::ErrorText(error));
}

}  // namespace veltrum::dragdrop
