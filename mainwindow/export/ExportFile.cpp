#include "mainwindow/export/ExportFile.h"

#include "mainwindow/export/ExportError.h"
#include "platform/Folders.h"

namespace veltrum::mainwindow::exports {

void CheckExport(const platform::FileReplacement& file) {
  if (file.Failure()) throw EExportError(file.Failure().Text());
}

void WriteExport(platform::FileReplacement& file, std::string_view bytes) {
  if (!file.Write(bytes)) throw EExportError(file.Failure().Text());
}

void CommitExport(platform::FileReplacement& file) {
  if (const platform::ReplaceFailure failure = file.Commit()) throw EExportError(failure.Text());
}

std::string FolderOf(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}

void MakeFolderOf(std::string_view fileName) {
  const std::string folder = FolderOf(fileName);
  if (!folder.empty()) platform::MakeFolders(folder);
}

}  // namespace veltrum::mainwindow::exports
