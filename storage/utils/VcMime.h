// Base64 on the standard alphabet and pad character: a line-breaking codec (lines of
// 76 characters from 57 bytes, separated by CR LF, never ending in a line break) with a
// tolerant decoder that skips every character outside the alphabet, and a plain encoder
// without line breaks. Byte strings in, byte strings out; no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veltrum::storage {

// The decoder's state between chunks: pending bits and characters still needed for the
// current group of four.
struct TBase64DecodeState {
  std::uint32_t Accumulator = 0;
  int Needed = 4;
};

// n <= 0 unchanged; else (n + 2) / 3 * 4 + (n - 1) / 57 * 2.
std::int64_t Base64EncodedSize(std::int64_t n);
// (n + 3) / 4 * 3: an upper bound of the bytes decoded from n characters.
std::int64_t Base64DecodedSize(std::int64_t n);

std::string Base64EncodeText(std::string_view Source);
std::string Base64DecodeText(std::string_view Source);
std::string Base64EncodePlain(std::string_view Source);

// Block level. Output must hold Base64EncodedSize(Input.size()) characters.
void Base64EncodeBuffer(std::span<const std::uint8_t> Input, char* Output);
// The two steps of Base64EncodeBuffer, each returning the end of what it wrote: the
// whole 57-byte lines of Input (76 characters each, CR LF after every line that more
// output follows), then the last Input.size() mod 57 bytes (whole groups, then the last
// one or two bytes padded with "=").
char* Base64EncodeFullLines(std::span<const std::uint8_t> Input, char* Output);
char* Base64EncodeTail(std::span<const std::uint8_t> Input, char* Output);
// Output must hold Base64DecodedSize(Input.size()) bytes; returns the bytes written.
std::size_t Base64DecodeChunk(std::span<const std::uint8_t> Input, std::uint8_t* Output,
                              TBase64DecodeState& State);
// Writes the bytes of a pending partial group (0, 1 or 2) and returns their count.
std::size_t Base64DecodeFinish(std::uint8_t* Output, const TBase64DecodeState& State);

}  // namespace veltrum::storage
