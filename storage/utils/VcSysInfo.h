// System folders: the user's application-data folder ($XDG_CONFIG_HOME), the temporary
// folder, and the locale's code page. Linux has no Windows folder: it is empty.
// Folder queries return an empty text on failure, never raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrum::storage {

inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_LOCAL_APPDATA = 28;
inline constexpr std::uint32_t CP_UTF8 = 65001;

// CSIDL_APPDATA: the XDG configuration folder; CSIDL_LOCAL_APPDATA: the XDG data
// folder; any other folder id: empty.
std::u16string GetShellFolderPath(int Csidl);
std::u16string GetWindowsFolder();
// The temporary folder without its trailing "/".
std::u16string GetWindowsTempFolder();
std::u16string GetAppdataFolder();
// 8-bit text is UTF-8 here, whatever the locale.
std::uint32_t CodePageFromLocale(std::uint32_t Locale);

// The machine's facts the system-information unit keeps from start-up: what the
// kernel reports. Linux maps memory in pages, so the allocation granularity is the
// page size. The Windows version code has no Linux counterpart and is not kept.
struct TVcSystemInfo {
  unsigned ProcessorCount = 1;
  std::size_t PageSize = 4096;
  std::size_t AllocationGranularity = 4096;
  int ProcessorArchitecture = 0;  // as GetProcessorArchitecture
};
// Read once, on first use.
const TVcSystemInfo& SystemInfo();

}  // namespace veltrum::storage
