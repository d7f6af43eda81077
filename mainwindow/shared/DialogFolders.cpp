#include "mainwindow/shared/DialogFolders.h"

#include <QDir>
#include <QFileInfo>

#include "localisation/TextCatalog.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/WindowSettings.h"

namespace veltrum::mainwindow {

std::u16string_view DialogFolderKey(TDialogFileKind kind) {
  switch (kind) {
    case TDialogFileKind::Csv: return u"LastFolderCsv";
    case TDialogFileKind::MftDump:
    case TDialogFileKind::MftDumpOrImage: return u"LastFolderMft";
    case TDialogFileKind::TreemapImage: return u"LastFolderPng";
  }
  return u"LastFolderCsv";
}

QString DialogStartPath(const QString& lastFolder, const QString& suggestedName) {
  const QString folder = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QDir::homePath();
  return suggestedName.isEmpty() ? folder : QDir(folder).filePath(suggestedName);
}

QString FolderOfChosenFile(const QString& chosenFile) { return QFileInfo(chosenFile).absolutePath(); }

QString DialogStart(TWindowSettings& settings, TDialogFileKind kind, const QString& suggestedName) {
  return DialogStartPath(settings.ReadString(DialogFolderKey(kind), QString()), suggestedName);
}

void RememberDialogFolder(TWindowSettings& settings, TDialogFileKind kind, const QString& chosenFile) {
  settings.WriteString(DialogFolderKey(kind), FolderOfChosenFile(chosenFile));
}

QString DialogFilter(TDialogFileKind kind) {
  using l10n::Translate;
  switch (kind) {
    case TDialogFileKind::Csv:
      return Translate(QStringLiteral("CSV files")) + QStringLiteral(" (*.csv *.CSV);;") +
             Translate(QStringLiteral("All Files")) + QStringLiteral(" (*)");
    case TDialogFileKind::MftDump:
      return MftDialogFilter(Translate(QStringLiteral("MFT dump files")), Translate(QStringLiteral("All Files")));
    case TDialogFileKind::MftDumpOrImage:
      return DumpOrImageDialogFilter(Translate(QStringLiteral("MFT dumps and NTFS images")),
                                     Translate(QStringLiteral("All Files")));
    case TDialogFileKind::TreemapImage:
      return Translate(QStringLiteral("PNG images")) + QStringLiteral(" (*.png *.PNG)");
  }
  return {};
}

}  // namespace veltrum::mainwindow
