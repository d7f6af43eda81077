// The process-wide table of clipboard format ids, shared by the drag-and-drop formats
// and the tree-grid's clipboard registry.
//
// The standard ids 1..17 keep their numbers; every other format is a name registered
// here and gets a 16-bit id of 0xC000 or more (the same name, compared without regard
// to case, always gives the same id). Names are MIME types where a format has one, so
// QMimeData meets the table by name: CF_HDROP (15) travels as "text/uri-list".
// Safe from any thread: the transfer thread may ask for an id first.
#pragma once

#include <QString>

#include <cstdint>

namespace veltrum::dragdrop {

inline constexpr std::uint16_t CF_TEXT = 1;
inline constexpr std::uint16_t CF_BITMAP = 2;
inline constexpr std::uint16_t CF_METAFILEPICT = 3;
inline constexpr std::uint16_t CF_OEMTEXT = 7;
inline constexpr std::uint16_t CF_DIB = 8;
inline constexpr std::uint16_t CF_PALETTE = 9;
inline constexpr std::uint16_t CF_UNICODETEXT = 13;
inline constexpr std::uint16_t CF_ENHMETAFILE = 14;
inline constexpr std::uint16_t CF_HDROP = 15;
inline constexpr std::uint16_t CF_LOCALE = 16;
inline constexpr std::uint16_t FirstRegisteredFormat = 0xC000;

// 0 for an empty name or when the table is full.
std::uint16_t RegisterClipboardFormat(const QString& name);
// The name of a registered id (>= 0xC000), or the MIME type of a standard id that has
// one; empty for an unknown id.
QString GetClipboardFormatName(std::uint16_t format);
// The id of a MIME type as Qt reports it: a standard id that has the MIME type, else a
// registered name; 0 when unknown.
std::uint16_t ClipboardFormatOfMimeType(const QString& mimeType);
// The MIME type under which a format travels through QMimeData.
QString MimeTypeOfClipboardFormat(std::uint16_t format);

// A readable name for any id: "CF_TEXT" .. "CF_DIBV5" for 1..17, the other predefined
// names, else the registered name (empty when there is none).
QString ClipboardFormatToString(std::uint16_t format);

}  // namespace veltrum::dragdrop
