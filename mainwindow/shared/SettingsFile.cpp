#include "mainwindow/shared/SettingsFile.h"

#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {

void SetUpSettingsStore(storage::TVlAppIniFileStorage& store) {
  store.SetLocation(storage::flCustom);
  // Other windows read and write the same file: a save takes in what they wrote since,
  // under the file's lock.
  store.SetSynchronizeFlushReload(true);
  store.StorageOptions().SetPreserveLeadingTrailingBlanks(true);
}

void FlushSettings(storage::TVlAppIniFileStorage& store) { store.Flush(); }

}  // namespace veltrum::mainwindow
