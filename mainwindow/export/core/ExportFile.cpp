#include "mainwindow/export/core/ExportFile.h"

#include "mainwindow/export/core/ExportError.h"
#include "platform/Folders.h"
#include "platform/pure/PathParts.h"
#include "platform/replacement/ReplacementTemporaries.h"

namespace veltrum::mainwindow::exports {

void CheckExport(const platform::FileReplacement& file) {
  if (file.Failure()) throw EExportError(file.Failure().Message());
}

void WriteExport(platform::FileReplacement& file, std::string_view bytes) {
  if (!file.Write(bytes)) throw EExportError(file.Failure().Message());
}

void CommitExport(platform::FileReplacement& file) {
  if (const platform::ReplaceFailure failure = file.Commit()) throw EExportError(failure.Message());
}

void WriteByteOrderMark(platform::FileReplacement& file) {
  if (!file.IsStream()) WriteExport(file, "\xEF\xBB\xBF");
}

void MakeFolderOf(std::string_view fileName) {
  platform::MakeFolders(platform::FolderOf(fileName));
}

std::vector<platform::TMessageText> WholeCopiesLeftNotes(const std::string& fileName) {
  std::vector<platform::TMessageText> notes;
  if (fileName == "-") return notes;  // standard output lies in no folder
  for (const platform::LeftWholeCopy& left : platform::WholeCopiesLeftBeside(fileName)) notes.push_back(left.Text());
  return notes;
}

}  // namespace veltrum::mainwindow::exports
