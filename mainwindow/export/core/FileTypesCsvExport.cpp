#include "mainwindow/export/core/FileTypesCsvExport.h"

#include <QMimeDatabase>
#include <QString>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/ExportFile.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"
#include "platform/toolkit/NativePath.h"
#include "scan/PartialListing.h"

namespace veltrum::mainwindow::exports {
namespace {

using platform::UpperAscii;

}  // namespace

QMimeType MimeTypeOfExtension(std::u16string_view extension) {
  static const QMimeDatabase database;
  const std::string key = ExtensionKey(extension);
  if (key.empty()) return {};
  return database.mimeTypeForFile(QStringLiteral("x") + platform::PathFromNative(key),
                                  QMimeDatabase::MatchExtension);
}

std::string TMimeFileTypeNames::TypeName(std::string_view extension) {
  const std::u16string decoded = platform::DecodeFileName(extension);
  if (!platform::IsValidExtLength(decoded)) return {};
  const std::string key = UpperAscii(extension);
  if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
  const QMimeType type = MimeTypeOfExtension(decoded);
  const std::string comment =
      type.isValid() && !type.isDefault() ? TypeNameInLanguage(type.comment()).left(80).toStdString() : std::string();
  cache_.emplace(key, comment);
  return comment;
}

std::string FileTypesCsvHeader(bool lowerBounds) {
  std::string header;
  using l10n::TranslatedLater;
  for (const char* title : {TranslatedLater("Extension"), TranslatedLater("File Type"), TranslatedLater("Percent"),
                            TranslatedLater("Size"), TranslatedLater("Allocated"), TranslatedLater("Files")}) {
    if (!header.empty()) header.push_back(',');
    AppendCsvField(header, l10n::Translate(QString::fromLatin1(title)).toStdString(), false);
  }
  if (lowerBounds) header.append(",").append(scan::kPartialTitle);
  return header;
}

void ExportFileTypes(std::span<const TFileTypeRow> rows, TFileTypeNames& names, const std::string& fileName,
                     const TCsvLocale& locale, bool lowerBounds) {
  platform::FileReplacement file(fileName, kCsvWriteBuffer, platform::StreamTargets::WrittenInto);
  WriteByteOrderMark(file);
  WriteExport(file, FileTypesCsvHeader(lowerBounds));
  WriteExport(file, "\r\n");
  std::string line;
  for (const TFileTypeRow& row : rows) {
    line.clear();
    AppendCsvField(line, row.Ext, true);
    line.push_back(',');
    AppendCsvField(line, names.TypeName(row.Ext), true);
    line.push_back(',');
    AppendCsvField(line, FormatCsvFixed(row.Percent, 3, locale), false);
    for (const std::uint64_t number : {row.Size, row.Allocated, static_cast<std::uint64_t>(row.Count)}) {
      line.push_back(',');
      line += std::to_string(number);
    }
    line += "\r\n";
    WriteExport(file, line);
  }
  CommitExport(file);
}

}  // namespace veltrum::mainwindow::exports
