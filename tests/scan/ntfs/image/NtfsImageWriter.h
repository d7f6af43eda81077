// Builds NTFS images for tests and benchmarks: mkntfs formats a file, libntfs-3g fills
// it without FUSE. Record numbers returned are the new files' MFT record numbers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct _ntfs_volume;

namespace veltrum::testing {

struct NtfsFormat {
  std::uint64_t Bytes = 64ull << 20;
  std::uint32_t ClusterSize = 4096;
  std::uint32_t SectorSize = 512;  // 4096 gives 4 KiB file records
};

class NtfsImageError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NtfsImageWriter {
 public:
  static constexpr std::uint64_t kRoot = 5;

  // Creates (or overwrites) image and formats it; throws NtfsImageError.
  static void Format(const std::string& image, const NtfsFormat& format = {});

  explicit NtfsImageWriter(const std::string& image);
  ~NtfsImageWriter();
  NtfsImageWriter(const NtfsImageWriter&) = delete;
  NtfsImageWriter& operator=(const NtfsImageWriter&) = delete;

  std::uint64_t Folder(std::uint64_t parent, std::u16string_view name);
  // A file of size bytes of a repeating pattern; small files stay resident.
  std::uint64_t File(std::uint64_t parent, std::u16string_view name, std::uint64_t size = 0);
  // Appends bytes to the unnamed data of a file (interleaving appends fragments files).
  void Append(std::uint64_t file, std::uint64_t bytes);
  // A file whose data is a hole of size bytes but for one written cluster at the end.
  std::uint64_t SparseFile(std::uint64_t parent, std::u16string_view name, std::uint64_t size);
  // A file marked compressed, filled with compressible data.
  std::uint64_t CompressedFile(std::uint64_t parent, std::u16string_view name, std::uint64_t size);
  void Stream(std::uint64_t file, std::u16string_view stream, std::uint64_t size);
  void Link(std::uint64_t file, std::uint64_t parent, std::u16string_view name);
  // Gives a file or folder with one name, in parent, the short DOS name `name` beside it
  // (its name becomes the Win32 one of the pair).
  void ShortName(std::uint64_t file, std::uint64_t parent, std::string_view name);
  // Removes the name from the folder; the file goes with its last name.
  void Remove(std::uint64_t file, std::uint64_t parent, std::u16string_view name);
  // Writes everything and unmounts; the destructor does it too, swallowing errors.
  void Close();

 private:
  void Write(std::uint64_t file, std::u16string_view stream, std::uint64_t offset, std::uint64_t bytes,
             bool compressible);
  _ntfs_volume* volume_ = nullptr;
};

// Names as UTF-16 from UTF-8 literals in tests.
std::u16string U16(std::string_view utf8);

}  // namespace veltrum::testing
