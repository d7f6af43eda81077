// What an engine is made with: the source it reads (a live NTFS volume or image, a
// table dump, or a place read record by record: a folder tree, a portable device, a CSV
// export) and the callbacks it reports through. A header of its own, so that whoever
// only names a source (the window's scan plan, the dump command) needs not the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace veltrum::platform {
class PortableDeviceBackend;
}

namespace veltrum::scan {

// Progress: (engine index, percent, files, folders); the dump writer passes bytes
// written and bytes in total in the last two. Called on the scan thread (the dump
// writer's on the UI thread); the handler carries the call to the UI thread itself.
using TNFTS_OnProgress =
    std::function<void(std::int32_t index, std::int32_t percent, std::int64_t numfiles, std::int64_t numdirs)>;

// Sounds the short alert when Shift forces record-by-record reading. The engine is made
// by whoever sampled Shift (the UI) and has no toolkit of its own, so that caller hands
// in its beep; tests hand in a counter. Empty: no sound.
using TShiftBeep = std::function<void()>;

// A live NTFS volume: the block device or NTFS image file read raw, the name its root
// record gets (the mount point; the device or image path when it is not mounted), and
// the letter a dump made from it stores in its trailer (0 here).
struct TVolumeSource {
  std::string Device;         // native path
  std::u16string RootName;
  char16_t DriveLetter = 0;
};

// A saved table dump.
struct TDumpSource {
  std::string Path;  // native path
};

// Slow mode: a folder or drive root read by directory enumeration, or a CSV export
// (told by its ".csv" extension, without regard to case).
// A portable device is named "friendly name\folder\folder" (the path may be empty);
// Devices is where devices are looked up (empty: the devices attached to this machine).
struct TSlowSource {
  std::u16string Path;
  std::shared_ptr<platform::PortableDeviceBackend> Devices = nullptr;
};

using TScanSource = std::variant<TVolumeSource, TDumpSource, TSlowSource>;

// What an engine's last pass read, as the pass found it: a slow source is a folder tree,
// a portable device or a CSV export by what its path turned out to be.
enum class TSourceKind : std::uint8_t {
  None,        // no pass has read anything yet
  Volume,      // a live NTFS volume or image
  Dump,        // a table dump
  Folder,      // a folder tree
  Device,      // a portable device
  CsvListing,  // a CSV export read back
};

}  // namespace veltrum::scan
