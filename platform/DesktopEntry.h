// Desktop entries (.desktop files) as the freedesktop Desktop Entry format defines
// them: reading the keys of the [Desktop Entry] group and turning an Exec line into
// argument vectors for the files to open.
//
// Programs are started from these vectors directly, never through a shell, so a file
// name holding quotes, blanks or "$(...)" reaches the program as one argument.
// Pure text work: no file-system access except ReadDesktopEntry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::platform {

struct DesktopEntry {
  std::string id;        // "org.example.Editor.desktop"
  std::string location;  // the file it was read from (%k)
  std::string type;      // "Application", ...
  std::string name;      // the untranslated Name (%c)
  std::string exec;      // the Exec line, still quoted and with its field codes
  std::string tryExec;
  std::string icon;
  std::vector<std::string> mimeTypes;
  bool noDisplay = false;
  bool hidden = false;
};

// The [Desktop Entry] group of a desktop file's text. Keys with a locale ("Name[de]")
// are left out; string values have their \s \n \t \r \\ escapes decoded.
DesktopEntry ParseDesktopEntry(std::string_view text);

// Key files (desktop entries, mimeapps.list, mimeinfo.cache) are small; a larger one is
// not read.
inline constexpr std::uint64_t kMaxKeyFileBytes = 4u << 20;

// A key file's line or value without the blanks around it.
std::string_view TrimKeyFileText(std::string_view text);
// Calls take(group, key, value) for every "key=value" line of a key file, key and value
// trimmed; blank lines and "#" comments are skipped. A line starting with "[" opens a
// group named by what its brackets hold; one without its "]" opens a group no name
// matches, so the keys below a damaged header belong to no group that is read.
void ForEachKey(std::string_view text,
                const std::function<void(std::string_view group, std::string_view key, std::string_view value)>& take);
// Reads and parses a desktop file; nothing when it cannot be read.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path, const std::string& id);

// Splits an Exec value into its arguments by the quoting rules: blanks separate,
// double quotes group, and within them a backslash escapes ", `, $ and \.
// Nothing when the quoting is broken (an unterminated quote).
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec);

// A file:// URI for a local path, with every byte outside the unreserved set and "/"
// percent-encoded.
std::string FileUri(std::string_view path);

// The command lines that open `files` with the entry: %f and %u take one file each, so
// several files start the program once per file; %F and %U, standing alone, become one
// argument per file; %i gives "--icon" and the icon, %c the name, %k the location, %%
// a percent sign; deprecated codes vanish. Without a file code the program starts once,
// without the files. Empty when the Exec line is broken or names no program.
std::vector<std::vector<std::string>> ExpandExecLine(const DesktopEntry& entry, const std::vector<std::string>& files);

}  // namespace veltrum::platform
