// A libmtp of our own for the tests: the library's C functions that the device backend
// calls for a scan, defined in the test program, which the dynamic linker takes before
// the real library's. It serves one phone ("Phone") whose storage list comes back
// partial, as libmtp returns it when one of two storages cannot be asked: result 1,
// the readable storage in the list, the failure on the error stack.
#include "tests/scan/mtp/FakeLibmtp.h"

#include <libmtp.h>

#include <cstdlib>
#include <cstring>

namespace veltrum::testing {

FakeMtp& Fake() {
  static FakeMtp fake;
  return fake;
}

}  // namespace veltrum::testing

namespace {

using veltrum::testing::Fake;
using veltrum::testing::FakeObject;

LIBMTP_file_t* NewFile(const FakeObject& object) {
  auto* file = static_cast<LIBMTP_file_t*>(std::calloc(1, sizeof(LIBMTP_file_t)));
  file->item_id = object.Id;
  file->parent_id = object.Parent;
  file->storage_id = object.Storage;
  file->filename = strdup(object.Name.c_str());
  file->filesize = object.Size;
  file->modificationdate = object.Modified;
  file->filetype = object.Folder ? LIBMTP_FILETYPE_FOLDER : LIBMTP_FILETYPE_UNKNOWN;
  return file;
}

void PushError(LIBMTP_mtpdevice_t* device, const char* text) {
  auto* error = static_cast<LIBMTP_error_t*>(std::calloc(1, sizeof(LIBMTP_error_t)));
  error->errornumber = LIBMTP_ERROR_GENERAL;
  error->error_text = strdup(text);
  error->next = device->errorstack;
  device->errorstack = error;
}

void FreeStorages(LIBMTP_mtpdevice_t* device) {
  while (LIBMTP_devicestorage_t* storage = device->storage) {
    device->storage = storage->next;
    std::free(storage->StorageDescription);
    std::free(storage);
  }
}

}  // namespace

extern "C" {

void LIBMTP_Init(void) {}

LIBMTP_error_number_t LIBMTP_Detect_Raw_Devices(LIBMTP_raw_device_t** devices, int* count) {
  auto* raw = static_cast<LIBMTP_raw_device_t*>(std::calloc(1, sizeof(LIBMTP_raw_device_t)));
  raw->bus_location = 1;
  raw->devnum = 7;
  raw->device_entry.vendor = const_cast<char*>("Maker");
  raw->device_entry.product = const_cast<char*>("Phone 1");
  *devices = raw;
  *count = 1;
  return LIBMTP_ERROR_NONE;
}

LIBMTP_mtpdevice_t* LIBMTP_Open_Raw_Device_Uncached(LIBMTP_raw_device_t*) {
  return static_cast<LIBMTP_mtpdevice_t*>(std::calloc(1, sizeof(LIBMTP_mtpdevice_t)));
}

void LIBMTP_Clear_Errorstack(LIBMTP_mtpdevice_t* device) {
  while (LIBMTP_error_t* error = device->errorstack) {
    device->errorstack = error->next;
    std::free(error->error_text);
    std::free(error);
  }
}

LIBMTP_error_t* LIBMTP_Get_Errorstack(LIBMTP_mtpdevice_t* device) { return device->errorstack; }

void LIBMTP_Release_Device(LIBMTP_mtpdevice_t* device) {
  LIBMTP_Clear_Errorstack(device);
  FreeStorages(device);
  std::free(device);
}

int LIBMTP_Get_Storage(LIBMTP_mtpdevice_t* device, int) {
  FreeStorages(device);
  auto* storage = static_cast<LIBMTP_devicestorage_t*>(std::calloc(1, sizeof(LIBMTP_devicestorage_t)));
  storage->id = veltrum::testing::kReadableStorage;
  storage->StorageDescription = strdup("Internal");
  storage->MaxCapacity = 1 << 30;
  storage->FreeSpaceInBytes = 1 << 29;
  device->storage = storage;
  if (Fake().StorageResult != 0) PushError(device, "the SD card did not answer");
  return Fake().StorageResult;
}

char* LIBMTP_Get_Friendlyname(LIBMTP_mtpdevice_t*) { return strdup("Phone"); }
char* LIBMTP_Get_Modelname(LIBMTP_mtpdevice_t*) { return strdup("Phone 1"); }
char* LIBMTP_Get_Manufacturername(LIBMTP_mtpdevice_t*) { return strdup("Maker"); }
char* LIBMTP_Get_Serialnumber(LIBMTP_mtpdevice_t*) { return strdup("0001"); }
char* LIBMTP_Get_Deviceversion(LIBMTP_mtpdevice_t*) { return strdup("1.0"); }

LIBMTP_file_t* LIBMTP_Get_Files_And_Folders(LIBMTP_mtpdevice_t* device, uint32_t storage, uint32_t parent) {
  const uint32_t folder = parent == LIBMTP_FILES_AND_FOLDERS_ROOT ? 0 : parent;
  for (const uint32_t failing : Fake().FailingFolders) {
    if (failing == folder) {
      PushError(device, "the folder could not be listed");
      return nullptr;
    }
  }
  LIBMTP_file_t* first = nullptr;
  LIBMTP_file_t** tail = &first;
  for (const FakeObject& object : Fake().Objects) {
    if (object.Storage != storage || object.Parent != folder) continue;
    *tail = NewFile(object);
    tail = &(*tail)->next;
  }
  return first;
}

LIBMTP_file_t* LIBMTP_Get_Filemetadata(LIBMTP_mtpdevice_t*, uint32_t id) {
  for (const FakeObject& object : Fake().Objects) {
    if (object.Id == id) return NewFile(object);
  }
  return nullptr;
}

void LIBMTP_destroy_file_t(LIBMTP_file_t* file) {
  if (file == nullptr) return;
  std::free(file->filename);
  std::free(file);
}

}  // extern "C"
