// The fuzz targets' shared helper: most decoders read files, so each input is written
// to one file in a private folder (in memory where /dev/shm allows) and read back from
// there. The folder goes when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrum::fuzz {

// The private folder of this process.
const std::string& FuzzFolder();

// Writes the bytes to the file name in the fuzz folder, replacing what it held, and
// returns its path. at: the offset of the bytes (the file is sparse before it).
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size, std::uint64_t at = 0);

// Adds bytes at an offset of a file written by WriteInput.
void AddToInput(const std::string& path, const std::uint8_t* data, std::size_t size, std::uint64_t at);

}  // namespace veltrum::fuzz
