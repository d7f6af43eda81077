// Lossless conversion between Linux file names (bytes) and the UTF-16 names records hold.
//
// Valid UTF-8 decodes to the matching UTF-16. Every byte that is not part of a valid
// UTF-8 sequence (including encoded surrogates and overlong forms) decodes to one unit
// U+DC80..U+DCFF, and encoding turns such a unit back into that byte, so a name read
// from the disk always encodes back to exactly the bytes it came from.
#pragma once

#include <string>
#include <string_view>

namespace veltrum::platform {

std::u16string DecodeFileName(std::string_view bytes);
void DecodeFileNameTo(std::string_view bytes, std::u16string& out);

// Unpaired surrogates outside the escape range (possible in NTFS names) are written as
// three-byte sequences, the form the kernel's NTFS drivers use.
std::string EncodeFileName(std::u16string_view units);
void EncodeFileNameTo(std::u16string_view units, std::string& out);

}  // namespace veltrum::platform
