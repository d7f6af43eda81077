// Feedback formats and the raw stream data format.
#include "dragdrop/FeedbackFormats.h"

#include "dragdrop/ClipboardFormatNames.h"

#include <cstring>

namespace veltrum::dragdrop {

#define VELTRUM_DWORD_FORMAT_CLASS(ClassName, RegisteredName, Direction)                                     \
  const TClipboardFormatClass ClassName::Class{#ClassName, &TCustomDWORDClipboardFormat::Class,              \
                                               CreateClipboardFormat<ClassName>, Direction, nullptr};        \
  std::uint16_t ClassName::GetClassClipboardFormat() {                                                       \
    static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral(RegisteredName));                 \
    return id;                                                                                               \
  }
VELTRUM_DWORD_FORMAT_CLASS(TPreferredDropEffectClipboardFormat, "Preferred DropEffect", ddRead)
VELTRUM_DWORD_FORMAT_CLASS(TPerformedDropEffectClipboardFormat, "Performed DropEffect", ddWrite)
VELTRUM_DWORD_FORMAT_CLASS(TLogicalPerformedDropEffectClipboardFormat, "Logical Performed DropEffect", ddWrite)
VELTRUM_DWORD_FORMAT_CLASS(TPasteSucceededClipboardFormat, "Paste Succeeded", ddWrite)
#undef VELTRUM_DWORD_FORMAT_CLASS

const TClipboardFormatClass TInShellDragLoopClipboardFormat::Class{
    "TInShellDragLoopClipboardFormat", &TCustomDWORDClipboardFormat::Class,
    CreateClipboardFormat<TInShellDragLoopClipboardFormat>, ddRead, nullptr};

std::uint16_t TInShellDragLoopClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("InShellDragLoop"));
  return id;
}

const TClipboardFormatClass TTargetCLSIDClipboardFormat::Class{"TTargetCLSIDClipboardFormat",
                                                               &TCustomSimpleClipboardFormat::Class,
                                                               CreateClipboardFormat<TTargetCLSIDClipboardFormat>,
                                                               ddWrite, nullptr};

std::uint16_t TTargetCLSIDClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("TargetCLSID"));
  return id;
}

bool TTargetCLSIDClipboardFormat::DecodeData(std::span<const std::byte> data) {
  if (data.size() != clsid_.size()) return false;
  std::memcpy(clsid_.data(), data.data(), clsid_.size());
  return true;
}

bool TTargetCLSIDClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (data.size() != clsid_.size()) return false;
  std::memcpy(data.data(), clsid_.data(), clsid_.size());
  return true;
}

const TDataFormatClass TFeedbackDataFormat::Class{"TFeedbackDataFormat", &TCustomDataFormat::Class,
                                                  &TFeedbackDataFormat::RegisterMappings};

void TFeedbackDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TPreferredDropEffectClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TPerformedDropEffectClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TPasteSucceededClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TInShellDragLoopClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TTargetCLSIDClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TLogicalPerformedDropEffectClipboardFormat::Class, 0, ccBoth);
}

bool TFeedbackDataFormat::Assign(TClipboardFormat& source) {
  if (auto* f = dynamic_cast<TPreferredDropEffectClipboardFormat*>(&source)) preferredDropEffect_ = f->Value();
  else if (auto* f = dynamic_cast<TPerformedDropEffectClipboardFormat*>(&source)) performedDropEffect_ = f->Value();
  else if (auto* f = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(&source))
    logicalPerformedDropEffect_ = f->Value();
  else if (auto* f = dynamic_cast<TPasteSucceededClipboardFormat*>(&source)) pasteSucceeded_ = f->Value();
  else if (auto* f = dynamic_cast<TTargetCLSIDClipboardFormat*>(&source)) targetCLSID_ = f->CLSID();
  else if (auto* f = dynamic_cast<TInShellDragLoopClipboardFormat*>(&source)) {
    inShellDragLoop_ = f->InShellDragLoop();
    gotInShellDragLoop_ = true;
  } else {
    return TCustomDataFormat::Assign(source);
  }
  return true;
}

bool TFeedbackDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* f = dynamic_cast<TPreferredDropEffectClipboardFormat*>(&dest)) f->SetValue(preferredDropEffect_);
  else if (auto* f = dynamic_cast<TPerformedDropEffectClipboardFormat*>(&dest)) f->SetValue(performedDropEffect_);
  else if (auto* f = dynamic_cast<TLogicalPerformedDropEffectClipboardFormat*>(&dest))
    f->SetValue(logicalPerformedDropEffect_);
  else if (auto* f = dynamic_cast<TPasteSucceededClipboardFormat*>(&dest)) f->SetValue(pasteSucceeded_);
  else if (auto* f = dynamic_cast<TTargetCLSIDClipboardFormat*>(&dest)) f->SetCLSID(targetCLSID_);
  else if (auto* f = dynamic_cast<TInShellDragLoopClipboardFormat*>(&dest)) f->SetInShellDragLoop(inShellDragLoop_);
  else return TCustomDataFormat::AssignTo(dest);
  return true;
}

void TFeedbackDataFormat::Clear() {
  Changing();
  preferredDropEffect_ = 0;
  performedDropEffect_ = 0;
  inShellDragLoop_ = false;
  gotInShellDragLoop_ = false;
}

bool TFeedbackDataFormat::HasData() const {
  return preferredDropEffect_ != 0 || performedDropEffect_ != 0 || pasteSucceeded_ != 0 || gotInShellDragLoop_;
}

bool TFeedbackDataFormat::NeedsData() const {
  return !(preferredDropEffect_ != 0 && performedDropEffect_ != 0 && pasteSucceeded_ != 0 && gotInShellDragLoop_);
}

const TDataFormatClass TDataStreamDataFormat::Class{"TDataStreamDataFormat", &TCustomDataFormat::Class, nullptr};

TDataStreamDataFormat::TDataStreamDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
  streams_.OnChanging = [this] { Changing(); };
}

void TDataStreamDataFormat::Clear() {
  Changing();
  streams_.Clear();
}

}  // namespace veltrum::dragdrop
