// What the settings-store library offers (veltrum_storage):
//   - VlAppStoragePaths.h    the backslash path grammar, list-item and character names
//   - VlAppStorageOptions.h  the store options (boolean words, defaults, backups, INI)
//   - VlAppStorage.h         TVlCustomAppStorage, the typed path store
//   - VlAppMemoryFileStorage.h  the file-backed store: file locations, reload, flush
//   - VlAppIniStorage.h      TVlAppIniFileStorage, the INI file store of the program
//   - MemIniFile.h           the ordered INI document and the settings file's layout
// Typical use: create a TVlAppIniFileStorage, SetLocation(flCustom), SetFileName(full
// path) to load, read and write values by path ("frmVeltrumMain\\Language"), Flush()
// after saving. A flush writes only when something changed, replaces the file
// atomically and never throws; its failures go to OnError and the debug log.
#pragma once

#include "storage/MemIniFile.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlAppMemoryFileStorage.h"
#include "storage/VlAppStorage.h"
#include "storage/VlAppStorageOptions.h"
#include "storage/VlAppStoragePaths.h"
