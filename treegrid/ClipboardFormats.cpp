// The tree-grid clipboard format registry (the id table is in dragdrop/).
#include "treegrid/ClipboardFormats.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veltrum::grid {

const TGridTreeClass TBaseGridTreeClass{"TBaseGridTree", nullptr};
const TGridTreeClass TCustomGridDrawTreeClass{"TCustomGridDrawTree", &TBaseGridTreeClass};
const TGridTreeClass TGridDrawTreeClass{"TGridDrawTree", &TCustomGridDrawTreeClass};
const TGridTreeClass TCustomGridStringTreeClass{"TCustomGridStringTree", &TBaseGridTreeClass};

namespace {

struct TClipboardFormatEntry {
  std::uint16_t ID;
  const char* Description;
};

constexpr std::array<TClipboardFormatEntry, 17> ClipboardDescriptions{{
    {1, "Plain text"},
    {2, "Windows bitmap"},
    {3, "Windows metafile"},
    {4, "Symbolic link"},
    {5, "Data interchange format"},
    {6, "Tiff image"},
    {7, "OEM text"},
    {8, "DIB image"},
    {9, "Palette data"},
    {10, "Pen data"},
    {11, "Riff audio data"},
    {12, "Wav audio data"},
    {13, "Unicode text"},
    {14, "Enhanced metafile image"},
    {15, "File name(s)"},
    {16, "Locale descriptor"},
    {17, "DIB image V5"},
}};

std::vector<std::unique_ptr<TClipboardFormatListEntry>>& Registry() {
  static std::vector<std::unique_ptr<TClipboardFormatListEntry>> list;
  return list;
}

}  // namespace

QString StandardClipboardFormatDescription(std::uint16_t format) {
  for (const auto& entry : ClipboardDescriptions)
    if (entry.ID == format) return QString::fromLatin1(entry.Description);
  return {};
}

void TClipboardFormatList::Add(const QString& formatString, const TGridTreeClass* aClass, std::uint32_t priority,
                               const TFormatEtc& aFormatEtc) {
  auto& list = Registry();
  list.push_back(std::make_unique<TClipboardFormatListEntry>(
      TClipboardFormatListEntry{formatString, aClass, priority, aFormatEtc}));
  // Entries of equal priority keep the order they were added in.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
}

void TClipboardFormatList::Clear() { Registry().clear(); }

std::size_t TClipboardFormatList::Count() { return Registry().size(); }

void TClipboardFormatList::EnumerateFormats(const TGridTreeClass* treeClass, TFormatEtcArray& formats,
                                            const QStringList* allowedFormats) {
  formats.clear();
  for (const auto& entry : Registry()) {
    if (!treeClass->InheritsFrom(entry->TreeClass)) continue;
    if (allowedFormats && !allowedFormats->contains(entry->Description, Qt::CaseInsensitive)) continue;
    formats.push_back(entry->FormatEtc);
  }
}

void TClipboardFormatList::EnumerateFormats(const TGridTreeClass* treeClass, QStringList& formats) {
  for (const auto& entry : Registry())
    if (treeClass->InheritsFrom(entry->TreeClass)) formats.append(entry->Description);
}

const TClipboardFormatListEntry* TClipboardFormatList::FindFormat(const QString& formatString) {
  const auto& list = Registry();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->Description.compare(formatString, Qt::CaseInsensitive) == 0) return it->get();
  return nullptr;
}

const TGridTreeClass* TClipboardFormatList::FindFormat(const QString& formatString, std::uint16_t& fmt) {
  const auto* entry = FindFormat(formatString);
  if (!entry) return nullptr;
  fmt = entry->FormatEtc.cfFormat;
  return entry->TreeClass;
}

const TGridTreeClass* TClipboardFormatList::FindFormat(std::uint16_t fmt, QString& description) {
  const auto& list = Registry();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->FormatEtc.cfFormat == fmt) {
      description = (*it)->Description;
      return (*it)->TreeClass;
    }
  return nullptr;
}

std::uint16_t RegisterTreeClipboardFormat(const QString& description, const TGridTreeClass* treeClass,
                                          std::uint32_t priority, std::uint32_t tymed, const void* ptd,
                                          std::uint32_t dwAspect, std::int32_t lindex) {
  TFormatEtc formatEtc{RegisterClipboardFormat(description), ptd, dwAspect, lindex, tymed};
  TClipboardFormatList::Add(description, treeClass, priority, formatEtc);
  return formatEtc.cfFormat;
}

void RegisterTreeClipboardFormat(std::uint16_t aFormat, const TGridTreeClass* treeClass, std::uint32_t priority) {
  TFormatEtc formatEtc{aFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  QString description = aFormat >= 18 ? GetClipboardFormatName(aFormat) : StandardClipboardFormatDescription(aFormat);
  if (description.isEmpty()) return;
  TClipboardFormatList::Add(description, treeClass, priority, formatEtc);
}

}  // namespace veltrum::grid
