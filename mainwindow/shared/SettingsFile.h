// What the window's sources ask of the whole settings file besides their own section,
// so that they need not see the store's class and everything it builds on.
#pragma once

namespace veltrum::storage {
class TVlAppIniFileStorage;
}  // namespace veltrum::storage

namespace veltrum::mainwindow {

// Sets a store up as every store of the program's settings file is: a file name of the
// program's choosing, saves under the file's lock taking in what other windows wrote,
// and every value kept whole (a folder whose name begins or ends with a blank, or holds
// a line break, comes back as it was, not as another folder).
void SetUpSettingsStore(storage::TVlAppIniFileStorage& store);
// Writes the file now when its keys changed since it was read or last written.
void FlushSettings(storage::TVlAppIniFileStorage& store);

}  // namespace veltrum::mainwindow
