#include "mainwindow/export/FileTypesCsvExport.h"

#include <QMimeDatabase>
#include <QString>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/ExportFile.h"
#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "platform/PathParts.h"

namespace veltrum::mainwindow::exports {
namespace {

constexpr std::size_t kWriteBuffer = 64 * 1024;

using platform::UpperAscii;

}  // namespace

std::string TMimeFileTypeNames::TypeName(std::string_view extension) {
  if (!platform::IsValidExtLength(platform::DecodeFileName(extension))) return {};
  const std::string key = UpperAscii(extension);
  if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
  static const QMimeDatabase database;
  const QString name =
      QStringLiteral("x") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
  const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  const std::string comment =
      type.isValid() && !type.isDefault() ? type.comment().left(80).toStdString() : std::string();
  cache_.emplace(key, comment);
  return comment;
}

std::string FileTypesCsvHeader() {
  std::string header;
  using l10n::TranslatedLater;
  for (const char* title : {TranslatedLater("Extension"), TranslatedLater("File Type"), TranslatedLater("Percent"),
                            TranslatedLater("Size"), TranslatedLater("Allocated"), TranslatedLater("Files")}) {
    if (!header.empty()) header.push_back(',');
    AppendCsvField(header, l10n::Translate(QString::fromLatin1(title)).toStdString(), false);
  }
  return header;
}

void ExportFileTypes(const TFileTypeTable& table, TFileTypeNames& names, const std::string& fileName,
                     const TCsvLocale& locale) {
  platform::FileReplacement file(fileName, kWriteBuffer, platform::StreamTargets::WrittenInto);
  WriteByteOrderMark(file);
  WriteExport(file, FileTypesCsvHeader());
  WriteExport(file, "\r\n");
  std::string line;
  for (const TFileTypeRow& row : table.Rows()) {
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
