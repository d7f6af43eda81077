#include "storage/utils/VcFileUtils.h"

#include <QObject>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LocalTime.h"
#include "platform/Process.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/PathParts.h"
#include "platform/pure/ShownInput.h"
#include "platform/replacement/KeptCopy.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

platform::FileFacts StatPath(std::u16string_view path) {
  return path.empty() ? platform::FileFacts{} : platform::StatusOf(ToUtf8(path));
}

std::size_t NameStart(std::u16string_view path) {
  return path.size() - platform::LastPartOf(path).size();
}

// Position of the extension's point in the name part; npos when the name has none.
std::size_t ExtensionPoint(std::u16string_view path) {
  const std::size_t start = NameStart(path);
  const auto point = path.rfind(u'.');
  return point == std::u16string_view::npos || point < start ? std::u16string_view::npos : point;
}

double SecondsToDateTime(std::int64_t seconds) {
  // Local wall-clock time: the zone's offset at that moment (summer time included) is
  // added, so a file's age and "now" compare on the same clock as the backup rhythm.
  return platform::UnixTimeToDayCount(seconds + platform::UtcOffsetAt(seconds), 0);
}

}  // namespace

std::u16string PathAddSeparator(std::u16string_view Path) {
  std::u16string result(Path);
  if (result.empty() || result.back() != PathDelim) result += PathDelim;
  return result;
}

std::u16string PathRemoveSeparator(std::u16string_view Path) {
  if (!Path.empty() && Path.back() == PathDelim) Path.remove_suffix(1);
  return std::u16string(Path);
}

std::u16string PathAppend(std::u16string_view Path, std::u16string_view Append) {
  if (Append.empty()) return std::u16string(Path);
  if (Path.empty()) return std::u16string(Append);
  const bool pathEnds = Path.back() == PathDelim;
  const bool appendBegins = Append.front() == PathDelim;
  std::u16string result(Path);
  if (pathEnds && appendBegins) result.pop_back();
  else if (!pathEnds && !appendBegins) result += PathDelim;
  result += Append;
  return result;
}

std::u16string PathAddExtension(std::u16string_view FileName, std::u16string_view Extension) {
  if (FileName.empty() || Extension.empty()) return std::u16string(FileName);
  const std::u16string dotted = StrEnsurePrefix(u".", Extension);
  if (SameTextIgnoreCase(ExtractFileExt(FileName), dotted)) return std::u16string(FileName);
  if (FileName.back() == u'.') FileName.remove_suffix(1);
  return std::u16string(FileName) + dotted;
}

bool PathIsAbsolute(std::u16string_view Path) { return !Path.empty() && Path.front() == PathDelim; }

bool PathIsUNC(std::u16string_view) { return false; }

std::u16string ExtractFilePath(std::u16string_view FileName) { return std::u16string(platform::FolderWithSlash(FileName)); }

std::u16string ExtractFileName(std::u16string_view FileName) {
  return std::u16string(FileName.substr(NameStart(FileName)));
}

std::u16string ExtractFileExt(std::u16string_view FileName) {
  const std::size_t point = ExtensionPoint(FileName);
  return point == std::u16string_view::npos ? std::u16string() : std::u16string(FileName.substr(point));
}

std::u16string ChangeFileExt(std::u16string_view FileName, std::u16string_view Extension) {
  const std::size_t point = ExtensionPoint(FileName);
  std::u16string result(FileName.substr(0, point));
  result += Extension;
  return result;
}

bool IsExistingFile(std::u16string_view FileName) {
  const platform::FileKind kind = StatPath(FileName).kind;
  return kind != platform::FileKind::Missing && kind != platform::FileKind::Folder;
}

bool IsExistingFolder(std::u16string_view Path) {
  return StatPath(Path).kind == platform::FileKind::Folder;
}

bool FileCopy(std::u16string_view ExistingName, std::u16string_view Destination, bool Overwrite) {
  std::u16string target(Destination);
  if (IsExistingFolder(Destination))
    target = PathAppend(PathAddSeparator(Destination), ExtractFileName(ExistingName));
  if (ExistingName.empty() || target.empty()) return false;
  return platform::CopyFileContents(ToUtf8(ExistingName), ToUtf8(target), Overwrite);
}

bool FileMove(std::u16string_view ExistingName, std::u16string_view NewName, bool ReplaceExisting) {
  if (ExistingName.empty() || NewName.empty()) return false;
  const std::string from = ToUtf8(ExistingName);
  const std::string to = ToUtf8(NewName);
  if (ReplaceExisting ? platform::RenamePath(from, to) : platform::RenameNoReplace(from, to)) return true;
  if (errno != EXDEV) return false;
  if (!FileCopy(ExistingName, NewName, ReplaceExisting)) return false;
  FileDelete(ExistingName, false);
  return true;
}

bool FileDelete(std::u16string_view FileName, bool MoveToRecycleBin) {
  if (FileName.empty()) return false;
  if (MoveToRecycleBin) return ShellDeleteFiles({std::u16string(FileName)}, sdoSilent | sdoAllowUndo | sdoFilesOnly);
  return platform::RemoveFile(ToUtf8(FileName));
}

std::u16string GetBackupFileName(std::u16string_view FileName) {
  const std::size_t point = ExtensionPoint(FileName);
  if (point == std::u16string_view::npos) return std::u16string(FileName) + u".~";
  std::u16string result(FileName.substr(0, point + 1));
  result += u'~';
  result += FileName.substr(point + 1);
  return result;
}

std::u16string GetNumberedBackupExtension(int Number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", Number);
  return u".~" + FromAscii(digits) + u"~";
}

namespace {

std::string ShownPath(std::u16string_view path) { return platform::ShownInput(ToUtf8(path), platform::kShownPathLength); }

void RotateBackups(const std::u16string& newest, int number, int maxBackups) {
  const std::u16string current = ChangeFileExt(newest, GetNumberedBackupExtension(number));
  const std::u16string previous = ChangeFileExt(newest, GetNumberedBackupExtension(number - 1));
  if (IsExistingFile(current)) {
    if (number < maxBackups) {
      RotateBackups(newest, number + 1, maxBackups);
    } else if (!FileDelete(current, false)) {
      throw Exception(platform::Said("Unable to delete file \"%1\".").Text(ShownPath(current)));
    }
  }
  if (IsExistingFile(previous) && !FileMove(previous, current, true))
    throw Exception(
        platform::Said("Unable to rename file \"%1\" to \"%2\".").Text(ShownPath(previous)).Text(ShownPath(current)));
}

}  // namespace

void FileHistoryBackup(std::u16string_view FileName, std::u16string_view BackupFolder,
                       int MaxBackups, double NotAfter, bool ReplaceExtension) {
  if (!IsExistingFile(FileName) || MaxBackups <= 0) return;
  const std::u16string folder =
      BackupFolder.empty() ? ExtractFilePath(FileName) : std::u16string(BackupFolder);
  const std::u16string base = PathAppend(folder, ExtractFileName(FileName));
  const std::u16string first = GetNumberedBackupExtension(1);
  const std::u16string newest = ReplaceExtension ? ChangeFileExt(base, first) : base + first;
  if (NotAfter != 0 && FileDateTimeOrZero(newest) > NotAfter) return;
  if (MaxBackups > 1) RotateBackups(newest, 2, MaxBackups);
  FileCopy(FileName, newest, true);
}

bool ForceFolders(std::u16string_view Path) {
  if (Path.empty()) throw EVcFileUtilsError("Unable to create directory");
  return platform::MakeFolders(ToUtf8(Path));
}

std::u16string GetTempFolder() { return PathAddSeparator(FromUtf8(platform::TemporaryFolder())); }

std::u16string GetModulePath() {
  return FromUtf8(platform::ExecutablePath());
}

std::u16string GetModulePath(TVcModuleHandle Module) { return FromUtf8(platform::MappedFileAt(Module.Address)); }

std::u16string GetWindowProcessImageName(const QObject* Window) {
  if (!Window || !(Window->isWindowType() || Window->isWidgetType())) {
    throw EVcError("The window with handle " + std::to_string(reinterpret_cast<std::uintptr_t>(Window)) +
                   " is not valid");
  }
  return GetModulePath();
}

double FileDateTimeOrZero(std::u16string_view FileName) {
  const platform::FileFacts facts = StatPath(FileName);
  if (facts.kind == platform::FileKind::Missing) return 0;
  return SecondsToDateTime(facts.modifiedSeconds);
}

double NowAsDateTime() { return SecondsToDateTime(platform::UnixTimeNow()); }

}  // namespace veltrum::storage
