// The process-wide upper-case table: entry u is the upper-case form of the UTF-16 unit
// u, in the layout of the NTFS $UpCase file (65,536 little-endian units, 131,072 bytes).
//
// It serves every case-insensitive name comparison of the engine and the search filter.
// It holds the default table (only a-z mapped) from the start; at program start the
// table is loaded from "upcase.dat" beside the executable when that file is exactly
// 131,072 bytes long, and an engine opened on a live NTFS volume overwrites it with the
// volume's $UpCase while it is constructed. It is written only on the UI thread before
// any scan thread starts; scans only read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace veltrum::scan {

inline constexpr std::size_t kUpcaseTableUnits = 65536;
inline constexpr std::size_t kUpcaseTableBytes = kUpcaseTableUnits * 2;

extern std::array<char16_t, kUpcaseTableUnits> UpcaseTable;

inline char16_t UpcaseUnit(char16_t unit) { return UpcaseTable[unit]; }

// Every unit maps to itself except 'a' to 'z', which map to 'A' to 'Z'.
void InitDefaultUpcaseTable();

// Takes the table from bytes in $UpCase layout; false (table unchanged) unless exactly
// 131,072 bytes are given.
bool SetUpcaseTableFromBytes(std::span<const std::uint8_t> bytes);

// Loads "upcase.dat" from folder when it is exactly 131,072 bytes long and readable;
// otherwise fills the default table. Returns whether the file was used.
bool LoadUpcaseTable(std::string_view folder);

// The start-up step: LoadUpcaseTable(the executable's folder). Runs once by itself
// before main; calling it again reloads.
bool InitUpcaseTable();

}  // namespace veltrum::scan
