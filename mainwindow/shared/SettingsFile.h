// The two things the window's sources ask of the whole settings file besides their own
// section, so that they need not see the store's class and everything it builds on.
#pragma once

namespace veltrum::storage {
class TMemIniFile;
class TVlAppIniFileStorage;
}  // namespace veltrum::storage

namespace veltrum::mainwindow {

// The file's keys in memory, for the sections read whole (the user-folder list).
storage::TMemIniFile& SettingsKeys(storage::TVlAppIniFileStorage& store);
// Writes the file now when its keys changed since it was read or last written.
void FlushSettings(storage::TVlAppIniFileStorage& store);

}  // namespace veltrum::mainwindow
