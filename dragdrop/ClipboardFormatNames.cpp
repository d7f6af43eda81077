// The clipboard format id table.
#include "dragdrop/ClipboardFormatNames.h"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace veltrum::dragdrop {

namespace {

// Standard ids that travel through QMimeData under a MIME type of their own. Plain
// 8-bit text is UTF-8 here, so both text formats are "text/plain"; the Unicode form
// is the one a MIME lookup finds. An enhanced metafile travels as its bytes.
constexpr std::array<std::pair<std::uint16_t, const char*>, 4> StandardMimeTypes{{
    {CF_HDROP, "text/uri-list"},
    {CF_UNICODETEXT, "text/plain"},
    {CF_TEXT, "text/plain"},
    {CF_ENHMETAFILE, "image/x-emf"},
}};

constexpr std::array<const char*, 17> StandardNames{
    "CF_TEXT",   "CF_BITMAP", "CF_METAFILEPICT", "CF_SYLK",        "CF_DIF",         "CF_TIFF",
    "CF_OEMTEXT", "CF_DIB",   "CF_PALETTE",      "CF_PENDATA",     "CF_RIFF",        "CF_WAVE",
    "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP", "CF_LOCALE", "CF_DIBV5"};

constexpr std::array<std::pair<std::uint16_t, const char*>, 6> OtherPredefinedNames{{
    {18, "CF_MAX_XP"},
    {128, "CF_OWNERDISPLAY"},
    {129, "CF_DSPTEXT"},
    {130, "CF_DSPBITMAP"},
    {131, "CF_DSPMETAFILEPICT"},
    {142, "CF_DSPENHMETAFILE"},
}};

struct NameTable {
  std::mutex Lock;
  std::vector<QString> Names;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

// Caller holds the lock.
std::uint16_t FindRegistered(const std::vector<QString>& names, const QString& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<std::uint16_t>(FirstRegisteredFormat + i);
  return 0;
}

}  // namespace

std::uint16_t RegisterClipboardFormat(const QString& name) {
  if (name.isEmpty()) return 0;
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  if (std::uint16_t id = FindRegistered(table.Names, name)) return id;
  if (table.Names.size() >= 0x10000 - FirstRegisteredFormat) return 0;
  table.Names.push_back(name);
  return static_cast<std::uint16_t>(FirstRegisteredFormat + table.Names.size() - 1);
}

QString GetClipboardFormatName(std::uint16_t format) {
  if (format >= FirstRegisteredFormat) {
    auto& table = Table();
    std::lock_guard lock(table.Lock);
    std::size_t i = format - FirstRegisteredFormat;
    return i < table.Names.size() ? table.Names[i] : QString();
  }
  for (const auto& [id, mime] : StandardMimeTypes)
    if (id == format) return QString::fromLatin1(mime);
  return {};
}

std::uint16_t ClipboardFormatOfMimeType(const QString& mimeType) {
  for (const auto& [id, mime] : StandardMimeTypes)
    if (mimeType.compare(QLatin1String(mime), Qt::CaseInsensitive) == 0) return id;
  auto& table = Table();
  std::lock_guard lock(table.Lock);
  return FindRegistered(table.Names, mimeType);
}

QString MimeTypeOfClipboardFormat(std::uint16_t format) { return GetClipboardFormatName(format); }

QString ClipboardFormatToString(std::uint16_t format) {
  if (format >= 1 && format <= StandardNames.size()) return QString::fromLatin1(StandardNames[format - 1]);
  for (const auto& [id, name] : OtherPredefinedNames)
    if (id == format) return QString::fromLatin1(name);
  if (format < FirstRegisteredFormat) return {};
  return GetClipboardFormatName(format).left(255);
}

}  // namespace veltrum::dragdrop
