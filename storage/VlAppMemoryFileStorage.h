// TVlCustomAppMemoryFileStorage: a store whose values live in memory and are backed by
// one file, read whole on Reload and written whole on Flush. It finds the file's full
// name from FileName (with %NAME% macros) and Location, and decides when to reload and
// when to write:
//   - Flush writes only when the content changed since it was loaded or last written,
//     so a run that changed nothing never overwrites what another instance saved;
//   - the write replaces the file atomically (temporary file + rename);
//   - a write failure never reaches the caller of Flush: it goes to OnError and the
//     debug log;
//   - a file without its owner-write bit (or on a read-only mount) makes the store
//     read-only: Flush writes nothing, and settings changed meanwhile are said once
//     through OnError to be lost;
//   - a file that cannot be read (not a regular file, too large, no permission) is
//     reported once through OnError, the store goes on with defaults, and that file is
//     never written over;
//   - a file that was read but holds no settings (binary data) is copied beside it as
//     NAME.unreadable (NAME.unreadable.2, ... when that name is taken); the store goes on from its defaults, may write the file again,
//     and says once through OnError that the settings were reset and where the old
//     file is. A read-only store copies nothing and treats it as a file it cannot read;
//   - with SynchronizeFlushReload, reads and writes of the file wait for a lock of this
//     user's processes a few seconds at most, then go on and tell OnNotice (once, later
//     ones only try the lock until it is had again); a lock left by a process that
//     ended is taken over.
// The content and its file format belong to the descendant (the INI store).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pure/MessageText.h"
#include "storage/VlAppStorage.h"

namespace veltrum::storage {

enum TFileLocation : uint8_t {
  flCustom,      // the name itself
  flWindows,     // no counterpart here: the full name is empty
  flTemp,        // the temporary-files folder
  flExeFile,     // the executable's folder
  flUserFolder,  // the user's configuration folder ($XDG_CONFIG_HOME)
};

class TVlCustomAppMemoryFileStorage : public TVlCustomAppStorage {
 public:
  using TVlAppStorageGetFileNameEvent =
      std::function<void(TVlCustomAppMemoryFileStorage& sender, std::u16string& fileName)>;

  const std::u16string& FileName() const { return FFileName; }
  // Flushes to the old file when its full name is stale, takes the name (".ini"-style
  // default extension added when it has none) and reloads.
  void SetFileName(std::u16string_view value);
  const std::u16string& FullFileName() const { return FFullFileName; }
  TFileLocation Location() const { return FLocation; }
  void SetLocation(TFileLocation value);
  void SetOnGetFileName(TVlAppStorageGetFileNameEvent value);

  TVlAppFileStorageOptions& StorageOptions() {
    return static_cast<TVlAppFileStorageOptions&>(TVlCustomAppStorage::StorageOptions());
  }

  // The whole content as one text.
  virtual std::u16string AsString() const = 0;
  virtual void SetAsString(std::u16string_view value) = 0;

  void Flush() override;
  // The save that ends a session (a window's close): a Flush that tells a file that
  // cannot be written also when nothing changed.
  void FlushEndingSession();
  void Reload() override;
  bool ReloadNeeded() const override;
  // Where the last reload kept a file that held no settings; empty when it kept none.
  const std::u16string& UnreadableFileKeptAs() const { return FUnreadableKeptAs; }
  // Receives what the user should know though nothing failed: a read or a write that
  // went on without the settings lock. The debug log gets it as well.
  using TVlAppStorageNoticeEvent = std::function<void(const platform::TMessageText& message)>;
  void SetOnNotice(TVlAppStorageNoticeEvent value) { FOnNotice = std::move(value); }

 protected:
  TVlCustomAppMemoryFileStorage(QObject* owner, std::unique_ptr<TVlAppFileStorageOptions> options);

  virtual std::u16string DefaultExtension() const { return {}; }
  virtual std::u16string ResolveCustomFileName(std::u16string_view fileName);
  virtual void ClearContent() = 0;
  virtual void SaveContentToFile() = 0;
  virtual void LoadContentFromFile() = 0;
  // Whether the content differs from what was last loaded or written.
  virtual bool ContentChanged() const = 0;
  bool IsPhysicalReadOnly() const override { return FPhysicalReadOnly; }

 private:
  std::u16string ComputeFullFileName();
  void RefreshFullFileName();
  void AssignFileName(std::u16string_view value);
  platform::TMessageText WriteFileWithBackups();
  bool KeepUnreadableFile(platform::TMessageText& failure);
  void ReportUnsaved(bool endingSession);
  // Runs the procedure under a lock shared by every process of this user that uses the
  // same name, waiting for it a few seconds at most.
  void Synchronize(const std::function<void()>& proc, std::u16string_view name);
  void TellNotice(const platform::TMessageText& message);

  std::u16string FFullFileName;
  std::u16string FFileName;
  TFileLocation FLocation = flExeFile;
  TVlAppStorageGetFileNameEvent FOnGetFileName;
  TVlAppStorageNoticeEvent FOnNotice;
  bool FPhysicalReadOnly = false;
  bool FFileLoaded = false;
  bool FUnreadable = false;           // the current file could not be read: never written
  std::u16string FUnreadableReported;  // the file whose read failure was last reported
  std::u16string FUnsavedReported;     // the read-only file whose lost settings were told
  std::u16string FUnreadableKeptAs;
  TDateTime FFileAge = -1;
};

}  // namespace veltrum::storage
