// What the settings-store library offers (veltrum_storage):
//   - VlAppStoragePaths.h    the backslash path grammar, list-item and character names
//   - VlAppStorageOptions.h  the store options (boolean words, defaults, backups, INI)
//   - VlAppStorage.h         TVlCustomAppStorage, the typed path store
//   - VlAppMemoryFileStorage.h  the file-backed store: file locations, reload, flush
//   - VlAppIniStorage.h      TVlAppIniFileStorage, the INI file store of the program
//   - MemIniFile.h           the ordered INI document and the settings file's layout
//   - VlAppRegistryStorage.h the store over the file-backed registry of the current user
//   - VlAppSubStorages.h     parts of a store's path tree handed to other stores; engines
//   - VlCollection.h         collections and the self-storing object interfaces
//   - VlTypeInfo.h           property kinds, set texts and identifier mappings
//   - VlFormPlacement.h      a form's placement and values (forms through IVlForm)
//   - VlFormStorage.h        plus listed component properties and stored values
//   - VlPropertyStorage.h    listed properties by name; VlPropertyStore.h and
//     VlPropertyListStore.h  components that keep their own properties
//   - VlWndProcHook.h        message hook chains on controls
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
#include "storage/VlFormStorage.h"
