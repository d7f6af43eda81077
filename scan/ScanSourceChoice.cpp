#include "scan/ScanSourceChoice.h"

#include "platform/Files.h"
#include "platform/NtfsVolume.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/FileNames.h"

namespace veltrum::scan {
namespace {

template <typename Text>
std::optional<TScanTargetType> ListingTypeOf(Text path) {
  for (const TListingFile& file : kListingFiles) {
    if (platform::EndsWithIgnoringAsciiCase(path, file.Extension)) return file.Type;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TScanTargetType> ListingTypeOfName(std::string_view path) { return ListingTypeOf(path); }
std::optional<TScanTargetType> ListingTypeOfName(std::u16string_view path) { return ListingTypeOf(path); }

TVolumeAccess SystemVolumeAccess() {
  return {[](const std::string& path) { return platform::ResolveNtfsSource(path); },
          [](const std::string& device) { return platform::IsReadable(device); }};
}

TScanSource ChoosePlaceSource(const std::string& path, bool ntfsDriveEntry, const TVolumeAccess& access) {
  const std::u16string name = platform::DecodeFileName(path);
  if (access.NtfsVolumeOf && access.MayReadRaw) {
    if (const std::optional<std::string> volume = access.NtfsVolumeOf(path)) {
      const bool namedDirectly = *volume == path;
      if ((namedDirectly || ntfsDriveEntry) && access.MayReadRaw(*volume)) return TVolumeSource{*volume, name, 0};
    }
  }
  return TSlowSource{name};
}

TScanSource ChooseTargetSource(TScanTargetType type, const std::string& path, const std::u16string& device,
                               const TVolumeAccess& access) {
  switch (type) {
    case DT_DEVICE:
      return TSlowSource{device};
    case DT_MFTFILE:
      if (access.NtfsVolumeOf && access.NtfsVolumeOf(path) == path) {
        return TVolumeSource{path, platform::DecodeFileName(path), 0};
      }
      return TDumpSource{path};
    case DT_CSVFILE:
      return TSlowSource{platform::DecodeFileName(path)};
    default:
      return ChoosePlaceSource(path, type == DT_NTFSDRIVE, access);
  }
}

}  // namespace veltrum::scan
