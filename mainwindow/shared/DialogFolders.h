// Where the window's file dialogs start: each kind of file (CSV exports and the CSV
// files scanned back, MFT dumps saved and opened, treemap images) begins in the folder
// where the user last saved or opened one of its kind, kept in the settings; the first
// time, or when that folder is gone, in the user's home folder. The dialogs' filters
// carry a name ("CSV files (*.csv)").
#pragma once

#include <QString>

#include <string_view>

namespace veltrum::mainwindow {

class TWindowSettings;

// MftDumpOrImage: a dump or an NTFS image to scan; it shares the dumps' folder.
enum class TDialogFileKind { Csv, MftDump, MftDumpOrImage, TreemapImage };

// The settings key of the kind's last folder.
std::u16string_view DialogFolderKey(TDialogFileKind kind);

// The path a dialog starts at: the last folder when it still exists, else the home
// folder, with the suggested name in it when there is one.
QString DialogStartPath(const QString& lastFolder, const QString& suggestedName);

// The folder to remember for a chosen file.
QString FolderOfChosenFile(const QString& chosenFile);

// The two above over the window's settings: where a dialog of the kind starts, and the
// folder of the file chosen in it kept for the next one.
QString DialogStart(TWindowSettings& settings, TDialogFileKind kind, const QString& suggestedName = {});
void RememberDialogFolder(TWindowSettings& settings, TDialogFileKind kind, const QString& chosenFile);

// The kind's filter in Qt's syntax, with the translated names: the kind's own files,
// then all files.
QString DialogFilter(TDialogFileKind kind);

}  // namespace veltrum::mainwindow
