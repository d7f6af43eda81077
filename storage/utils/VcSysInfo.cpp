#include "storage/utils/VcSysInfo.h"

#include "platform/Folders.h"
#include "platform/Process.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {

std::u16string GetShellFolderPath(int Csidl) {
  switch (Csidl) {
    case CSIDL_APPDATA: return FromUtf8(platform::UserConfigFolder());
    case CSIDL_LOCAL_APPDATA: return FromUtf8(platform::UserDataFolder());
    default: return {};
  }
}

std::u16string GetWindowsFolder() { return {}; }

std::u16string GetWindowsTempFolder() { return FromUtf8(platform::TemporaryFolder()); }

std::u16string GetAppdataFolder() { return GetShellFolderPath(CSIDL_APPDATA); }

std::uint32_t CodePageFromLocale(std::uint32_t) { return CP_UTF8; }

const TVcSystemInfo& SystemInfo() {
  static const TVcSystemInfo info = [] {
    TVcSystemInfo values;
    values.ProcessorCount = platform::ProcessorCount();
    values.PageSize = values.AllocationGranularity = platform::PageSize();
    values.ProcessorArchitecture = GetProcessorArchitecture();
    return values;
  }();
  return info;
}

}  // namespace veltrum::storage
