// The process-wide clipboard format registry: which formats exist, which tree class
// (and its descendants) renders each, in which order, with which storage description.
//
// Format ids come from the shared table in dragdrop/ClipboardFormatNames.h (standard
// ids 1..17, registered names from 0xC000, MIME types as names). The tree registry
// itself is UI thread only; no lock.
#pragma once

#include "dragdrop/ClipboardFormatNames.h"
#include "treegrid/FormatEtc.h"
#include "treegrid/GridTreeClass.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace veltrum::grid {

using dragdrop::CF_HDROP;
using dragdrop::CF_TEXT;
using dragdrop::CF_UNICODETEXT;
using dragdrop::FirstRegisteredFormat;

// The format-id table lives with the drag-and-drop formats, below both.
using dragdrop::ClipboardFormatOfMimeType;
using dragdrop::GetClipboardFormatName;
using dragdrop::MimeTypeOfClipboardFormat;
using dragdrop::RegisterClipboardFormat;

struct TClipboardFormatListEntry {
  QString Description;
  const TGridTreeClass* TreeClass;
  std::uint32_t Priority;
  TFormatEtc FormatEtc;
};

class TClipboardFormatList {
 public:
  static void Add(const QString& formatString, const TGridTreeClass* aClass, std::uint32_t priority,
                  const TFormatEtc& aFormatEtc);
  static void Clear();
  // allowedFormats nullptr: no allowed list, every format of the class.
  static void EnumerateFormats(const TGridTreeClass* treeClass, TFormatEtcArray& formats,
                               const QStringList* allowedFormats);
  static void EnumerateFormats(const TGridTreeClass* treeClass, QStringList& formats);
  static const TClipboardFormatListEntry* FindFormat(const QString& formatString);
  static const TGridTreeClass* FindFormat(const QString& formatString, std::uint16_t& fmt);
  static const TGridTreeClass* FindFormat(std::uint16_t fmt, QString& description);
  static std::size_t Count();
};

// Registers a named format with the name table and the registry; returns its id.
std::uint16_t RegisterTreeClipboardFormat(const QString& description, const TGridTreeClass* treeClass,
                                          std::uint32_t priority, std::uint32_t tymed = TYMED_HGLOBAL,
                                          const void* ptd = nullptr, std::uint32_t dwAspect = DVASPECT_CONTENT,
                                          std::int32_t lindex = -1);
// Registers a format by id: a standard id (1..17) takes its name from the standard
// table, a registered id (>= 18) the name table's name; an id without a name adds nothing.
void RegisterTreeClipboardFormat(std::uint16_t aFormat, const TGridTreeClass* treeClass, std::uint32_t priority);

// The descriptive name of a standard format (1..17), empty otherwise.
QString StandardClipboardFormatDescription(std::uint16_t format);

}  // namespace veltrum::grid
