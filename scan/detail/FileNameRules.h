// What a name in a table record may be. A table is untrusted: a name that no file can
// have is damage of the record holding it, and a name that would be written as another
// name's bytes is written in a form of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrum::scan::detail {

// What makes a name one that no file can have: a separator or NUL in it, or a name that
// is a dot or two (only the root, record 5, is named "."). Nil when it can be one.
const char* ImpossibleName(std::u16string_view name, std::uint64_t recNo);

// Whether a name in the DOS namespace is a short name: up to eight characters, a dot
// and up to three more, in upper case, none of those short names may not hold.
bool IsShortName(std::u16string_view name);

// The file-name encoding writes a lone low surrogate U+DC80..U+DCFF as the byte it
// escapes (platform/pure/FileNames.h), so a table's name holding one could be written as the
// bytes of another name (two of them as the UTF-8 of "é"). Such a name is given each of
// them as the three escapes of its own three-byte form, which the encoding writes as
// it writes every other lone surrogate: then no two names write the same bytes. False
// when the name holds none (name is left as it is).
bool EscapeLoneSurrogateBytes(std::u16string_view name, std::u16string& escaped);

}  // namespace veltrum::scan::detail
