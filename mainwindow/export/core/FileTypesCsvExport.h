// The CSV export of the file-type table: the rows in the order given (the window's table
// as it shows them, or an unattended run's sorted table), each with its extension, the
// type name the desktop gives it, its percent of the scanned targets together (three
// decimals), size, allocated size and file count. Same encoding, line ends and quoting
// as the CSV of files and folders.
#pragma once

#include <QMimeType>
#include <QString>

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "mainwindow/export/core/CsvText.h"
#include "mainwindow/export/core/FileTypeTable.h"

namespace veltrum::mainwindow::exports {

// The shared MIME database's type for files of an extension (with its dot), looked up by
// its key (ExtensionKey), the way the table lists it: ".C" is C source as ".c" is, not the
// C++ source that the database's case-sensitive "*.C" names. Invalid or the default type
// when the database knows none.
QMimeType MimeTypeOfExtension(std::u16string_view extension);

// The name of a type in the chosen language, from the comment the MIME database gives
// (in the language of the default locale): a name the database carries in English only
// is the catalogue's translation of it.
QString TypeNameInLanguage(const QString& comment);

// Where type names come from: the main window passes its cache, which the view fills
// too; unattended runs use the MIME database.
class TFileTypeNames {
 public:
  virtual ~TFileTypeNames() = default;
  // The type name of an extension with its dot; empty when none is known.
  virtual std::string TypeName(std::string_view extension) = 0;
};

// Type names from the shared MIME database, cached per extension without regard to
// case. An empty extension, one of 16 characters or more, or one the database knows
// no type for, has none.
class TMimeFileTypeNames final : public TFileTypeNames {
 public:
  std::string TypeName(std::string_view extension) override;

 private:
  std::map<std::string, std::string> cache_;
};

// The titles of the first line. Rows whose figures are lower bounds (of a result that is
// not whole: a scan cancelled, a folder not read) add one more title after the others,
// PARTIAL, as a partial listing does, so the file never passes for a whole one.
std::string FileTypesCsvHeader(bool lowerBounds);

// Writes the file; throws EExportError when it cannot be created or written (the
// file is then removed).
void ExportFileTypes(std::span<const TFileTypeRow> rows, TFileTypeNames& names, const std::string& fileName,
                     const TCsvLocale& locale, bool lowerBounds);

}  // namespace veltrum::mainwindow::exports
