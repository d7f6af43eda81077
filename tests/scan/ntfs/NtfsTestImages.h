// Shared NTFS fixtures of the NTFS suites: images built once per test process in a
// temporary folder, and sleuthkit's listing of an image as the independent oracle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scan/ntfs/image/NtfsImageWriter.h"

namespace veltrum::testing {

// A folder removed with everything in it when the process ends.
const std::string& TestTempFolder();

// Runs a command through /bin/sh and returns its standard output; exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);
std::string Quote(const std::string& text);

// Record numbers of the notable entries of the rich image.
struct RichImage {
  std::string Path;
  std::uint64_t Docs = 0, Small = 0, Large = 0, Sparse = 0, Compressed = 0, LinkTarget = 0, FragmentedA = 0,
                LongName = 0, Many = 0;
};

// 64 MiB, 4 KiB clusters: nested folders, resident and non-resident files, sparse and
// compressed files, alternate data streams, a file with 300 names in two folders, two
// interleaved (fragmented) files, names of 255 units, non-ASCII, emoji and names
// Windows forbids, and a folder of 2,000 files. Built once.
const RichImage& RichNtfsImage();

// 64 MiB, 512-byte clusters, filled so that $MFT grows in many fragments. Built once.
const std::string& FragmentedMftImage();

// Like FragmentedMftImage, but its 3,000 files share one folder, whose index grows in so
// many fragments that the folder's name moves to an extension record.
const std::string& FragmentedFolderImage();

// 32 MiB: a chain of folders d0/d1/.../d299 below the root with bottom.txt (5 bytes)
// at its end, deeper than any fixed limit of steps would reach. Built once.
const std::string& DeepChainImage();
inline constexpr int kDeepChainLevels = 300;

// A small tree (a few folders and files) in an image of the given format.
std::string SmallImage(const std::string& name, const NtfsFormat& format);

// Records that keep accounts of other records: "links/target.dat" with 11 further names in
// "links" (its names spill into extension records that its attribute list names),
// "links/many.dat" with 40 (its list lies in clusters of its own), and
// "frag/big.bin", whose data fragments into so many runs (interleaved with
// "frag/other.bin") that its later segments lie in extension records. 32 MiB, 4 KiB
// clusters. Built once.
const std::string& ExtensionRecordsImage();

// Names as files and folders of a volume hold them, made by the driver. 16 MiB, 4 KiB
// clusters: in the folder "names", the folder "Long folder name" with its short name
// "LONGFO~1" and "inside.txt" in it, the file "Long file name.txt" with its short name
// "LONGFI~1.TXT", a legal name holding lone low surrogates, and the files "twin 1.txt"
// and "twin 2.txt", whose names differ in one unit. Built once.
struct NamesImage {
  std::string Path;
  std::uint64_t Names = 0, LongFolder = 0, Inside = 0, LongFile = 0, Escaped = 0, TwinOne = 0, TwinTwo = 0;
};
const NamesImage& NamesNtfsImage();
// The name of NamesImage's file with lone low surrogates.
inline constexpr std::u16string_view kLoneSurrogatesName = u"\xDCC3\xDCA9 escaped.txt";

// A volume whose table the driver grew in fragments until $MFT's own name moved into
// one of its extension records (filled with files, every other one freed, and files made
// until the volume is full). 8 MiB, 512-byte clusters. Built once.
const std::string& GrownTableImage();

// A copy of image (named name.img in the test folder) whose table records are changed
// in place on disk, before any fix-up: edit gets record n's raw bytes. For damaged
// tables.
using RecordEdit = std::function<void(std::span<std::uint8_t> record)>;
std::string CopyWithEditedRecords(const std::string& image, const std::string& name,
                                  const std::vector<std::pair<std::uint64_t, RecordEdit>>& edits);

// One line of `fls -r -p -l`: a name (file, folder or stream) and its record.
struct FlsEntry {
  std::string Path;  // as fls prints it: "a/b", a stream as "a/b:stream"
  std::uint64_t Record = 0;
  std::uint32_t AttrType = 0;  // 128 data, 144 index root, 0 none
  bool Folder = false;
  std::uint64_t Size = 0;
  // Whether fls knows the name's type ("r/r", "d/d"); it prints "-/r" for a name it
  // finds in a record that holds no file of its own, such as an extension record.
  bool TypeKnown = true;
};
std::vector<FlsEntry> FlsListing(const std::string& image);

// A name as the Linux driver shows it when it mounts the image: its file (the record
// number) and its size.
struct DriverName {
  std::uint64_t Record = 0;
  std::uint64_t Size = 0;
  bool Folder = false;
};
// Every name below the root that the mounted image lists, by path; nullopt when the
// image cannot be mounted here (no FUSE, no mount namespace).
std::optional<std::map<std::string, DriverName>> MountedNames(const std::string& image);

// What the mounted driver says each of the paths allocates (st_blocks), a stream named
// as "file:stream"; nullopt when the image cannot be mounted here.
std::optional<std::map<std::string, std::uint64_t>> MountedAllocations(const std::string& image,
                                                                       const std::vector<std::string>& paths);

}  // namespace veltrum::testing
