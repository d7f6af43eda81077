// File name resolution, reload and the guarded, atomic flush of the file-backed store.
#include "storage/VlAppMemoryFileStorage.h"

#include <optional>
#include <string>

#include "platform/DebugLog.h"
#include "platform/pure/FileNames.h"
#include "platform/replacement/FileReplace.h"
#include "platform/replacement/KeptCopy.h"
#include "platform/Files.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "storage/detail/SettingsFileIo.h"
#include "storage/utils/BoundedLock.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcMime.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/VcSysInfo.h"

namespace veltrum::storage {
namespace {

std::string OsName(std::u16string_view name) { return platform::EncodeFileName(name); }

// A settings file's name as a message shows it.
std::string QuotedFileName(std::u16string_view name) {
  return platform::QuotedInput(ToUtf8(name), platform::kShownPathLength);
}

// How old the newest history copy must be before another is made, in days. The
// "4 hour" setting has always waited an eighth of a day; settings files made with it
// keep their rhythm.
double HistoryInterval(TVlAppFileStorageBackupHistoryType type) {
  using enum TVlAppFileStorageBackupHistoryType;
  switch (type) {
    case afsbhtNone:
    case afsbhtAllways: return 0;
    case afsbht1Minute: return 1.0 / 1440;
    case afsbht15Minute: return 15.0 / 1440;
    case afsbht1Hour: return 1.0 / 24;
    case afsbht4Hour: return 0.125;
    case afsbht12Hour: return 0.5;
    case afsbht1Day: return 1;
    case afsbht3Day: return 3;
    case afsbht1Week: return 7;
    case afsbht1Month: return 30;
  }
  return 0;
}

}  // namespace

TVlCustomAppMemoryFileStorage::TVlCustomAppMemoryFileStorage(
    QObject* owner, std::unique_ptr<TVlAppFileStorageOptions> options)
    : TVlCustomAppStorage(owner, options ? std::move(options)
                                         : std::make_unique<TVlAppFileStorageOptions>()) {}

std::u16string TVlCustomAppMemoryFileStorage::ResolveCustomFileName(std::u16string_view fileName) {
  std::u16string result(fileName);
  if (FOnGetFileName) FOnGetFileName(*this, result);
  return result;
}

std::u16string TVlCustomAppMemoryFileStorage::ComputeFullFileName() {
  if (FFileName.empty() && FLocation != flCustom) return {};
  const std::u16string translated = ActiveTranslateStringEngine().TranslateString(FFileName);
  const std::u16string name = ExtractFileName(translated);
  const std::u16string relative = PathIsAbsolute(translated) ? name : translated;
  switch (FLocation) {
    case flCustom:
      return ResolveCustomFileName(translated);
    case flWindows:
      return {};
    case flTemp:
      return PathAddSeparator(GetWindowsTempFolder()) + name;
    case flExeFile:
      return ExtractFilePath(GetModulePath()) + name;
    case flUserFolder:
      return PathAddSeparator(GetAppdataFolder()) + relative;
  }
  return {};
}

void TVlCustomAppMemoryFileStorage::RefreshFullFileName() {
  FFullFileName = ComputeFullFileName();
  FPhysicalReadOnly = !FFullFileName.empty() && platform::IsReadOnlyFile(OsName(FFullFileName));
}

void TVlCustomAppMemoryFileStorage::AssignFileName(std::u16string_view value) {
  if (!ExtractFileExt(value).empty() || DefaultExtension().empty()) {
    FFileName.assign(value);
  } else {
    FFileName = PathAddExtension(value, DefaultExtension());
  }
  RefreshFullFileName();
}

void TVlCustomAppMemoryFileStorage::SetFileName(std::u16string_view value) {
  if (value == FFileName) return;
  if (!IsUpdating() && FFullFileName != ComputeFullFileName()) Flush();
  AssignFileName(value);
  if (!IsUpdating()) Reload();
}

void TVlCustomAppMemoryFileStorage::SetLocation(TFileLocation value) {
  if (value == FLocation) return;
  if (!IsUpdating() && FFullFileName != ComputeFullFileName()) Flush();
  FLocation = value;
  RefreshFullFileName();
  if (!IsUpdating()) Reload();
}

void TVlCustomAppMemoryFileStorage::SetOnGetFileName(TVlAppStorageGetFileNameEvent value) {
  if (!IsUpdating()) Flush();
  FOnGetFileName = std::move(value);
  RefreshFullFileName();
  if (!IsUpdating()) Reload();
}

bool TVlCustomAppMemoryFileStorage::ReloadNeeded() const {
  if (IsUpdating()) return false;
  if (FFileLoaded && !AutoReload()) return false;
  const std::optional<double> age = detail::FileAgeDays(OsName(FFullFileName));
  return !age || *age != FFileAge;
}

void TVlCustomAppMemoryFileStorage::Reload() {
  if (IsUpdating()) return;
  FFileLoaded = true;
  const std::string osName = OsName(FFullFileName);
  FPhysicalReadOnly = !FFullFileName.empty() && platform::IsReadOnlyFile(osName);
  if (const std::optional<double> age = detail::FileAgeDays(osName)) FFileAge = *age;
  FUnreadable = false;
  FUnreadableKeptAs.clear();
  if (FFullFileName.empty() || !IsExistingFile(FFullFileName)) {
    ClearContent();
    return;
  }
  platform::TMessageText failure;
  try {
    if (SynchronizeFlushReload()) {
      Synchronize([this] { LoadContentFromFile(); }, FFullFileName);
    } else {
      LoadContentFromFile();
    }
    FUnreadableReported.clear();
    return;
  } catch (const EVLAppStorageUnreadableFile& error) {
    failure = error.Told();
    if (KeepUnreadableFile(failure)) return;
  } catch (const std::exception& error) {
    failure = platform::FailureMessageOf(error);
  }
  // Defaults instead of the file's values, and the file is left as it is.
  FUnreadable = true;
  ClearContent();
  if (FUnreadableReported != FFullFileName) {
    FUnreadableReported = FFullFileName;
    ReportError(failure);
  }
}

// The next save would overwrite what the file holds: a copy beside it keeps that for
// its owner to look at. Each such file found is kept, under the first free name
// (NAME.unreadable, NAME.unreadable.2, ...), never over an earlier copy, in the folder that
// holds the file (behind a link of the user's own, that is the link's target's) and as
// open as the file: what it holds never moves to another folder. False, the reason
// added to failure, when no copy can be made: the file is then left alone for good.
bool TVlCustomAppMemoryFileStorage::KeepUnreadableFile(platform::TMessageText& failure) {
  if (ReadOnly()) return false;
  const platform::KeptCopy copy = platform::KeepCopyBeside(OsName(FFullFileName), ".unreadable");
  if (copy.path.empty()) {
    failure = platform::Said("%1; it cannot be kept aside: %2").Part(std::move(failure)).Part(copy.failure);
    return false;
  }
  const std::u16string kept = platform::DecodeFileName(copy.path);
  ClearContent();
  FUnreadableKeptAs = kept;
  if (FUnreadableReported != FFullFileName) {
    FUnreadableReported = FFullFileName;
    ReportError(platform::Said("%1. The settings were reset to their defaults; the old file is kept as %2.")
                    .Part(std::move(failure))
                    .Text(QuotedFileName(kept)));
  }
  return true;
}

void TVlCustomAppMemoryFileStorage::Flush() {
  if (FFullFileName.empty() || FUnreadable) return;
  if (ReadOnly()) {
    ReportUnsaved(false);
    return;
  }
  if (!ContentChanged()) return;  // nothing to write, no lock to wait for
  // Told once the lock is free again: a message box the user has not answered yet must
  // not keep another process's save waiting.
  platform::TMessageText failure;
  const auto write = [this, &failure] { failure = WriteFileWithBackups(); };
  if (!SynchronizeFlushReload()) {
    write();
  } else {
    try {
      Synchronize(write, FFullFileName);
    } catch (const Exception& error) {
      // No lock at all, not even one of this process's own (no descriptor left): the
      // write would fail as well; the reason is told.
      failure = platform::Said("The settings cannot be saved: %1").Part(error.Told());
    }
  }
  if (IsPhysicalReadOnly()) {
    ReportUnsaved(false);
  } else if (!failure.Empty()) {
    ReportError(failure);
  }
}

void TVlCustomAppMemoryFileStorage::FlushEndingSession() {
  Flush();
  if (FFullFileName.empty() || FUnreadable) return;
  // Made read-only since it was loaded, with nothing to write: only a look tells.
  if (!FPhysicalReadOnly) FPhysicalReadOnly = platform::IsReadOnlyFile(OsName(FFullFileName));
  ReportUnsaved(true);
}

// Settings changed in a store whose file cannot be written (marked read-only, on a
// read-only mount) are lost when the program ends: said once, through OnError. A store
// the program made read-only took no writes, so has nothing to lose. The save that ends
// a session tells it also when nothing changed: its user counts on the session being
// kept, and learns the file takes nothing.
void TVlCustomAppMemoryFileStorage::ReportUnsaved(bool endingSession) {
  if (!IsPhysicalReadOnly() || (!ContentChanged() && !endingSession) || FUnsavedReported == FFullFileName) return;
  FUnsavedReported = FFullFileName;
  ReportError(platform::Said("The settings cannot be saved: %1 is read-only.").Text(QuotedFileName(FFullFileName)));
}

// Backup copies beside the file (the ".~" name). The file itself is always replaced
// atomically, so the old content stays in place until the new one is complete; the two
// backup types differ in when the copy of the old content is made:
//   - afsbtCreateBefore: before the write, so it is there also when the write fails;
//   - afsbtRenameAfter: once the write has succeeded (an older copy survives a failure).
// Without BackupKeepFileAfterFlush the copy is removed after a successful write.
// Answers what failed, to be told; a file found read-only sets the physical flag.
platform::TMessageText TVlCustomAppMemoryFileStorage::WriteFileWithBackups() {
  if (FFullFileName.empty() || ReadOnly() || !ContentChanged()) return {};
  // The rename would replace a file made read-only since it was loaded: look again.
  if (platform::IsReadOnlyFile(OsName(FFullFileName))) {
    FPhysicalReadOnly = true;
    return {};
  }
  try {
    const std::u16string folder = ExtractFilePath(FFullFileName);
    if (!folder.empty() && !ForceFolders(folder)) {
      throw EVLAppStorageError(platform::Said("Cannot create the folder %1").Text(QuotedFileName(folder)));
    }
    const TVlAppFileStorageOptions& options = StorageOptions();
    const TVlAppFileStorageBackupType backupType = options.BackupType();
    const std::u16string backup = GetBackupFileName(FFullFileName);
    const bool fileExists = IsExistingFile(FFullFileName);
    if (backupType == TVlAppFileStorageBackupType::afsbtCreateBefore && fileExists &&
        !FileCopy(FFullFileName, backup, true)) {
      throw EVLAppStorageError(
          platform::Said("Cannot copy %1 to %2").Text(QuotedFileName(FFullFileName)).Text(QuotedFileName(backup)));
    }
    std::optional<std::string> oldContent;
    if (backupType == TVlAppFileStorageBackupType::afsbtRenameAfter && fileExists &&
        options.BackupKeepFileAfterFlush()) {
      oldContent = detail::ReadWholeFile(OsName(FFullFileName));
    }
    SaveContentToFile();
    if (oldContent) detail::WriteFileAtomically(OsName(backup), *oldContent);
    if (options.BackupHistoryCount() > 0 &&
        options.BackupHistoryType() != TVlAppFileStorageBackupHistoryType::afsbhtNone) {
      FileHistoryBackup(FFullFileName, folder, options.BackupHistoryCount(),
                        NowAsDateTime() - HistoryInterval(options.BackupHistoryType()), true);
    }
    if (backupType != TVlAppFileStorageBackupType::afsbtNone && !options.BackupKeepFileAfterFlush() &&
        IsExistingFile(backup)) {
      platform::RemoveFile(OsName(backup));
    }
  } catch (const std::exception& error) {
    return platform::FailureMessageOf(error);
  }
  return {};
}

// The lock is shared by this user's processes only; waits for it are bounded, and past
// the bound the read or the write goes on without it (BoundedLock.h).
void TVlCustomAppMemoryFileStorage::Synchronize(const std::function<void()>& proc,
                                                std::u16string_view name) {
  if (!proc) return;
  const std::u16string fullName = u"TVlCustomAppStorage.Synchronize:" + std::u16string(name);
  const std::u16string file = u"\"" + std::u16string(name) + u"\"";
  const TBoundedLock lock(FromAscii(Base64EncodePlain(ToUtf8(fullName))), u"Settings store: the lock of " + file);
  if (lock.NewlyWithout()) {
    TellNotice(lock.TimedOut()
                   ? platform::Counted("Another process has held the lock of the settings %2 for %1 second: they "
                                       "were used without waiting longer.",
                                       "Another process has held the lock of the settings %2 for %1 seconds: they "
                                       "were used without waiting longer.",
                                       TBoundedLock::kBoundMs / 1000)
                         .Text(QuotedFileName(name))
                   : platform::Said("The lock of the settings %1 cannot be taken: they were used without it.")
                         .Text(QuotedFileName(name)));
  }
  proc();
}

void TVlCustomAppMemoryFileStorage::TellNotice(const platform::TMessageText& message) {
  platform::DebugLog("Settings store: " + message.English());
  if (FOnNotice) FOnNotice(message);
}

}  // namespace veltrum::storage
