// File and path routines of the utility library: joining and testing paths, existence
// tests, copying, moving and deleting files, numbered backup copies and folder chains.
// Paths are UTF-16 in native form: the separator is "/" (PathDelim) and encodes to the
// file-name bytes losslessly when a path goes to the OS. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

class QObject;

namespace veltrum::storage {

inline constexpr char16_t PathDelim = u'/';

// A module of the process (the executable or a shared library), named by an address of
// code or data inside it.
struct TVcModuleHandle {
  const void* Address = nullptr;
};

std::u16string PathAddSeparator(std::u16string_view Path);
std::u16string PathRemoveSeparator(std::u16string_view Path);
std::u16string PathAppend(std::u16string_view Path, std::u16string_view Append);
// FileName + "." + Extension unless the name already has that extension (compared
// without regard to case); a trailing point of the name is dropped first.
std::u16string PathAddExtension(std::u16string_view FileName, std::u16string_view Extension);
// A path is absolute when it begins with "/".
bool PathIsAbsolute(std::u16string_view Path);
// Linux has no UNC paths: always false.
bool PathIsUNC(std::u16string_view Path);

// The parts of a path: the folder up to and including its last "/", the name after it,
// the extension from the last point of the name on (empty when the name has none).
std::u16string ExtractFilePath(std::u16string_view FileName);
std::u16string ExtractFileName(std::u16string_view FileName);
std::u16string ExtractFileExt(std::u16string_view FileName);
std::u16string ChangeFileExt(std::u16string_view FileName, std::u16string_view Extension);

bool IsExistingFile(std::u16string_view FileName);
bool IsExistingFolder(std::u16string_view Path);

// Copies a file (into the folder when Destination is an existing folder); fails when
// the target exists unless Overwrite.
bool FileCopy(std::u16string_view ExistingName, std::u16string_view Destination, bool Overwrite);
// Renames; across file systems copies and deletes the original. Without ReplaceExisting
// an existing target makes the move fail and both files stay.
bool FileMove(std::u16string_view ExistingName, std::u16string_view NewName, bool ReplaceExisting);
// Deletes a file for good, or moves it to the Trash through the shell's delete with its
// silent, allow-undo and files-only options (ShellDeleteFiles): a wildcard name moves
// the files it matches, not the folders.
bool FileDelete(std::u16string_view FileName, bool MoveToRecycleBin);

// settings.ini -> settings.~ini; a name without extension gets ".~".
std::u16string GetBackupFileName(std::u16string_view FileName);
// The numbered backup extension: 1 -> ".~001~", 1234 -> ".~1234~".
std::u16string GetNumberedBackupExtension(int Number);
// Keeps up to MaxBackups numbered copies of FileName, the newest as number 1, when the
// newest is not later than NotAfter (a day-count date-time; 0 always backs up). Raises
// Exception when a copy cannot be deleted or renamed.
void FileHistoryBackup(std::u16string_view FileName, std::u16string_view BackupFolder,
                       int MaxBackups, double NotAfter, bool ReplaceExtension);

// Creates the folder and its parents; true when it exists afterwards. An empty path
// raises EVcFileUtilsError "Unable to create directory".
bool ForceFolders(std::u16string_view Path);

// The temporary folder, with its trailing "/".
std::u16string GetTempFolder();
// The running executable's full file name.
std::u16string GetModulePath();
// The full file name of a module; empty when none is mapped at its address.
std::u16string GetModulePath(TVcModuleHandle Module);
// The image of the process a window (a QWindow or a top-level QWidget) belongs to. A
// Qt window is always one of this process's, so that is the running executable. A
// missing window, or an object that is no window, raises EVcError "The window with
// handle %d is not valid".
std::u16string GetWindowProcessImageName(const QObject* Window);
// The file's last-write time as a day-count date-time (days since 1899-12-30) in local
// time, the zone's offset at that moment added; 0 when the file cannot be asked.
double FileDateTimeOrZero(std::u16string_view FileName);
// The current local date-time as a day count.
double NowAsDateTime();

}  // namespace veltrum::storage
