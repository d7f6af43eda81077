// The utility library's base: bit arrays, memory clearing, unsigned number parsing,
// GUID text, the format settings of the process (the default QLocale, which is the
// user's locale unless the program sets another), the shell's delete (to the Trash or
// for good, ShellDelete.cpp) and the platform queries. The exception classes live in
// Exceptions.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/utils/Exceptions.h"

namespace veltrum::storage {

// Copies Count units of Source from 0-based FromIndex into Dest at 0-based ToIndex (the
// ranges may overlap). Units that would fall outside either string are not copied.
void MoveChar(std::u16string_view Source, std::size_t FromIndex, std::u16string& Dest,
              std::size_t ToIndex, std::size_t Count);

// Bit Index of a little-endian bit array: byte Index / 8, bit Index % 8.
void SetBitInArray(std::span<std::uint8_t> Bits, std::size_t Index);
bool TestBitInArray(std::span<const std::uint8_t> Bits, std::size_t Index);
void ResetMemory(void* Buffer, std::ptrdiff_t Size);

// The runtime's text-to-integer reading: optional leading blanks, a sign, then decimal
// digits, or hexadecimal digits after "$" or "0x". False on anything else or overflow.
bool TryStrToInt64(std::u16string_view Text, std::int64_t& Value);
// Text read as a signed 64-bit integer, accepted only within 0..4294967295.
bool TryStrToUInt32(std::u16string_view Text, std::uint32_t& Value);
std::uint32_t StrToUInt32Def(std::u16string_view Text, std::uint32_t Default);

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};
};
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
std::u16string FormatGUID(const TGUID& Guid);

// The process's format settings, read at each call.
int GetCurrencyDecimals();
std::u16string GetCurrencyString();
char16_t GetDecimalSeparator();
// The locale's negative currency pattern as a code 0..15 (0 "($1)", 1 "-$1", 2 "$-1",
// 3 "$1-", ..., 15 "(1 $)"); 1 when the locale's form is none of the sixteen.
int GetNegCurrFormat();
int GetTwoDigitYearCenturyWindow();

// Options of ShellDeleteFiles.
inline constexpr unsigned sdoSilent = 1;
inline constexpr unsigned sdoAllowUndo = 2;
inline constexpr unsigned sdoFilesOnly = 4;
// Deletes the items named, a folder with whatever it holds, following no link: to the
// Trash with sdoAllowUndo, for good otherwise. A name whose last part holds "*" or "?",
// unless an entry has that very name, names the entries of its folder it matches, and
// sdoFilesOnly leaves the folders among them alone. True when every item went (a name
// that names nothing did not).
bool ShellDeleteFiles(const std::vector<std::u16string>& Files, unsigned Options);

// The platform is always new enough here: every version test passes.
bool CheckWindowsVersion(unsigned Major, unsigned Minor);
// 1 x86, 2 x64, 3 Itanium, 0 other (from the machine name); read once.
int GetProcessorArchitecture();
bool IsWindows64();

}  // namespace veltrum::storage
