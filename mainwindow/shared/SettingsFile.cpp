#include "mainwindow/shared/SettingsFile.h"

#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {

storage::TMemIniFile& SettingsKeys(storage::TVlAppIniFileStorage& store) { return store.IniFile(); }

void FlushSettings(storage::TVlAppIniFileStorage& store) { store.Flush(); }

}  // namespace veltrum::mainwindow
