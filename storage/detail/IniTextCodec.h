// Bytes of a settings file <-> UTF-16 text. A byte-order mark (UTF-8, UTF-16LE or
// UTF-16BE) decides the encoding and is written back; without one the file is UTF-8,
// and a legacy file that is not valid UTF-8 is read as Windows-1252 (and written back
// as UTF-8). The UTF-8 form carries lone surrogates as three-byte sequences, so every
// UTF-16 text (file names decoded with escapes included) survives a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrum::storage {

enum class TIniEncoding : uint8_t { ieUtf8, ieUtf8Bom, ieUtf16LE, ieUtf16BE };

}  // namespace veltrum::storage

namespace veltrum::storage::detail {

struct DecodedText {
  std::u16string text;
  TIniEncoding encoding = TIniEncoding::ieUtf8;
};

DecodedText DecodeIniBytes(std::string_view bytes);
std::string EncodeIniText(std::u16string_view text, TIniEncoding encoding);

// Strict UTF-8 besides the surrogate rule above; false when the bytes are not UTF-8.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);
void EncodeUtf8(std::u16string_view text, std::string& out);

}  // namespace veltrum::storage::detail
