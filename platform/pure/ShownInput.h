// How a message shows text that came from outside the program (a file name, a path, a
// CSV field, an argument): as characters to read, never as bytes a terminal or a label
// would act on. Every message that quotes such text, on standard error, in the status
// line or in a message box, passes it through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrum::platform {

// The most characters a quoted value shows; a path of that length is still read whole.
inline constexpr std::size_t kShownInputLength = 160;
// The most a path the program found itself shows (the longest path Linux takes): a
// warning that names folders is read whole, however deep they lie.
inline constexpr std::size_t kShownPathLength = 4096;

// The text with every control character (C0, DEL and C1) and every character that
// turns a line or the writing direction (U+2028, U+2029, the bidirectional embeddings,
// overrides and isolates) written as an escape (\x1b, \u202e), and every byte that is
// not part of valid UTF-8 as \xNN. Longer than maxLength characters, it is shortened in
// the middle: its start, "…", its end, maxLength characters in all.
std::string ShownInput(std::string_view text, std::size_t maxLength = kShownInputLength);

// The same between double quotes: "…".
std::string QuotedInput(std::string_view text, std::size_t maxLength = kShownInputLength);

// A whole line for a terminal: control characters escaped, nothing shortened.
inline std::string TerminalLine(std::string_view text) { return ShownInput(text, std::string_view::npos); }

}  // namespace veltrum::platform
