// The process-wide format map and data-format class registry, and their end.
#include "dragdrop/DataFormat.h"

#include <algorithm>
#include <atomic>

#include "platform/DebugLog.h"

namespace veltrum::dragdrop {

namespace {

// Trivially destructible, so it can be read until the process is gone, also after the
// holder below was destroyed.
constinit std::atomic<bool> shuttingDown{false};

// The map and the registry from their first use to the end; destroyed with the other
// static objects when the process ends, which is the formats' end unless a caller ended
// them earlier.
struct TFormatRegistries {
  std::unique_ptr<TDataFormatMap> Map = std::make_unique<TDataFormatMap>();
  std::unique_ptr<TDataFormatClasses> Classes = std::make_unique<TDataFormatClasses>();
  ~TFormatRegistries() { shuttingDown = true; }
};

TFormatRegistries& Registries() {
  static TFormatRegistries registries;
  return registries;
}

// After the end: a fresh instance, made on the first look-up and said in the debug log.
template <typename T>
T& RecreatedDuringShutdown(const char* name) {
  static T late = [name] {
    platform::DebugLog(std::string("DragDrop.") + name + " recreated during shutdown");
    return T();
  }();
  return late;
}

}  // namespace

void EndDragDropFormats() {
  if (shuttingDown.exchange(true)) return;
  TFormatRegistries& registries = Registries();
  registries.Map.reset();
  registries.Classes.reset();
}

bool DragDropShuttingDown() { return shuttingDown; }

TDataFormatMap& TDataFormatMap::Instance() {
  if (shuttingDown) return RecreatedDuringShutdown<TDataFormatMap>("TDataFormatMap");
  return *Registries().Map;
}

std::ptrdiff_t TDataFormatMap::FindMatch(const TDataFormatClass& dataFormat,
                                         const TClipboardFormatClass& clipboardFormat) const {
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (list_[i].DataFormat->InheritsFrom(dataFormat) && list_[i].ClipboardFormat->InheritsFrom(clipboardFormat))
      return static_cast<std::ptrdiff_t>(i);
  return -1;
}

void TDataFormatMap::Add(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat,
                         std::int32_t priority, TConversionCapabilities capabilities) {
  std::ptrdiff_t found = FindMatch(dataFormat, clipboardFormat);
  if (found < 0) {
    list_.push_back({&dataFormat, &clipboardFormat, 0, capabilities});
  } else {
    TDataFormatMapEntry entry = list_[static_cast<std::size_t>(found)];
    list_.erase(list_.begin() + found);
    entry.Capabilities |= capabilities;
    list_.push_back(entry);
  }
  if (capabilities & ccReadFromDataFormat) list_.back().Priority = priority;
  SortLastIntoPlace();
}

void TDataFormatMap::SortLastIntoPlace() {
  if (list_.size() < 2) return;
  const TDataFormatMapEntry entry = list_.back();
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(list_.size()) - 2;
  while (i >= 0 && list_[static_cast<std::size_t>(i)].DataFormat != entry.DataFormat) --i;
  if (i < 0) return;  // the first entry of its data format stays last
  while (i >= 0 && list_[static_cast<std::size_t>(i)].DataFormat == entry.DataFormat &&
         list_[static_cast<std::size_t>(i)].Priority >= entry.Priority)
    --i;
  list_.pop_back();
  list_.insert(list_.begin() + (i + 1), entry);
}

void TDataFormatMap::Delete(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat) {
  if (auto found = FindMatch(dataFormat, clipboardFormat); found >= 0) list_.erase(list_.begin() + found);
}

void TDataFormatMap::DeleteByClipboardFormat(const TClipboardFormatClass& clipboardFormat) {
  std::erase_if(list_, [&](const auto& e) { return e.ClipboardFormat->InheritsFrom(clipboardFormat); });
}

void TDataFormatMap::DeleteByDataFormat(const TDataFormatClass& dataFormat) {
  std::erase_if(list_, [&](const auto& e) { return e.DataFormat->InheritsFrom(dataFormat); });
}

bool TDataFormatMap::CanMap(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat) const {
  return FindMatch(dataFormat, clipboardFormat) >= 0;
}

void TDataFormatMap::GetClipboardFormats(const TDataFormatClass& dataFormat, TClipboardFormats& formats,
                                         TDragDropTier tier) const {
  formats.Clear();
  for (const auto& entry : list_) {
    if (!entry.DataFormat->InheritsFrom(dataFormat) || !entry.ClipboardFormat->Create) continue;
    bool qualifies = tier == TDragDropTier::ddtSource
                         ? (entry.Capabilities & ccReadFromDataFormat) || (entry.ClipboardFormat->DataDirection & ddWrite)
                         : (entry.Capabilities & ccWriteToDataFormat) || (entry.ClipboardFormat->DataDirection & ddRead);
    if (qualifies) formats.Add(entry.ClipboardFormat->Create());
  }
}

TDataFormatClasses& TDataFormatClasses::Instance() {
  if (shuttingDown) return RecreatedDuringShutdown<TDataFormatClasses>("TDataFormatClasses");
  return *Registries().Classes;
}

std::size_t TDataFormatClasses::Add(const TDataFormatClass& dataFormat) {
  auto it = std::find(list_.begin(), list_.end(), &dataFormat);
  if (it != list_.end()) return static_cast<std::size_t>(it - list_.begin());
  list_.push_back(&dataFormat);
  return list_.size() - 1;
}

void TDataFormatClasses::Remove(const TDataFormatClass& dataFormat) { std::erase(list_, &dataFormat); }

void RegisterDataFormat(const TDataFormatClass& dataFormat) {
  if (shuttingDown) return;
  TDataFormatClasses::Instance().Add(dataFormat);
  if (dataFormat.RegisterMappings) dataFormat.RegisterMappings();
}

void UnregisterDataFormat(const TDataFormatClass& dataFormat) {
  if (shuttingDown) return;
  TDataFormatMap::Instance().DeleteByDataFormat(dataFormat);
  TDataFormatClasses::Instance().Remove(dataFormat);
}

void RegisterFormat(const TClipboardFormatClass& clipboardFormat) {
  if (clipboardFormat.RegisterMappings) clipboardFormat.RegisterMappings();
}

void UnregisterClipboardFormat(const TClipboardFormatClass& clipboardFormat) {
  if (shuttingDown) return;
  TDataFormatMap::Instance().DeleteByClipboardFormat(clipboardFormat);
}

void RegisterCompatibleFormat(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat,
                              std::int32_t priority, TConversionCapabilities capabilities) {
  if (shuttingDown) return;
  TDataFormatMap::Instance().RegisterFormatMap(dataFormat, clipboardFormat, priority, capabilities);
}

void RegisterDataConversion(const TClipboardFormatClass& clipboardFormat, const TDataFormatClass& dataFormat,
                            std::int32_t priority, TConversionCapabilities capabilities) {
  TDataFormatMap::Instance().RegisterFormatMap(dataFormat, clipboardFormat, priority, capabilities);
}

}  // namespace veltrum::dragdrop
