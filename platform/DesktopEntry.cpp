#include "platform/DesktopEntry.h"

#include "platform/DataFile.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::platform {

std::string_view TrimKeyFileText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

namespace {

// The general escapes of a string value.
std::string DecodeValue(std::string_view value) {
  std::string decoded;
  decoded.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      decoded += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': decoded += ' '; break;
      case 'n': decoded += '\n'; break;
      case 't': decoded += '\t'; break;
      case 'r': decoded += '\r'; break;
      case '\\': decoded += '\\'; break;
      default:
        decoded += '\\';
        decoded += value[i];
        break;
    }
  }
  return decoded;
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < value.size()) {
    auto end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = TrimKeyFileText(value.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

void Assign(DesktopEntry& entry, std::string_view key, std::string_view rawValue) {
  const std::string value = DecodeValue(rawValue);
  if (key == "Type")
    entry.type = value;
  else if (key == "Name")
    entry.name = value;
  else if (key == "Exec")
    entry.exec = value;
  else if (key == "TryExec")
    entry.tryExec = value;
  else if (key == "Icon")
    entry.icon = value;
  else if (key == "MimeType")
    entry.mimeTypes = SplitList(rawValue);
  else if (key == "NoDisplay")
    entry.noDisplay = value == "true";
  else if (key == "Hidden")
    entry.hidden = value == "true";
}

bool IsUnreserved(unsigned char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// Expands the codes of one argument for one file (or none); %F and %U were taken
// care of by the caller. Returns whether the argument is kept.
bool ExpandArgument(const std::string& argument, const DesktopEntry& entry, const std::string* file,
                    std::string& expanded) {
  expanded.clear();
  for (std::size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] != '%' || i + 1 == argument.size()) {
      expanded += argument[i];
      continue;
    }
    switch (argument[++i]) {
      case '%': expanded += '%'; break;
      case 'f':
        if (file) expanded += *file;
        break;
      case 'u':
        if (file) expanded += FileUri(*file);
        break;
      case 'c': expanded += entry.name; break;
      case 'k': expanded += entry.location; break;
      default: break;  // %F and %U inside a word, %i there, deprecated codes
    }
  }
  // An argument that was only a file code vanishes when there is no file.
  return !(expanded.empty() && !argument.empty() && file == nullptr && argument.find('%') != std::string::npos);
}

enum class FileCode { None, One, All };

FileCode FileCodeOf(const std::vector<std::string>& arguments) {
  FileCode code = FileCode::None;
  for (const std::string& argument : arguments) {
    if (argument == "%F" || argument == "%U") return FileCode::All;
    for (std::size_t i = 0; i + 1 < argument.size(); ++i) {
      if (argument[i] != '%') continue;
      if (argument[i + 1] == 'f' || argument[i + 1] == 'u') code = FileCode::One;
      ++i;  // "%%" is no code
    }
  }
  return code;
}

std::vector<std::string> CommandFor(const std::vector<std::string>& arguments, const DesktopEntry& entry,
                                    const std::string* file, const std::vector<std::string>& files) {
  std::vector<std::string> command;
  std::string expanded;
  for (const std::string& argument : arguments) {
    if (argument == "%F") {
      command.insert(command.end(), files.begin(), files.end());
    } else if (argument == "%U") {
      for (const std::string& each : files) command.push_back(FileUri(each));
    } else if (argument == "%i") {
      if (!entry.icon.empty()) {
        command.emplace_back("--icon");
        command.push_back(entry.icon);
      }
    } else if (ExpandArgument(argument, entry, file, expanded)) {
      command.push_back(expanded);
    }
  }
  return command;
}

}  // namespace

void ForEachKey(std::string_view text,
                const std::function<void(std::string_view group, std::string_view key, std::string_view value)>& take) {
  std::string_view group;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimKeyFileText(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const bool closed = line.size() >= 2 && line.back() == ']';
      group = closed ? line.substr(1, line.size() - 2) : line;
      continue;
    }
    const auto equals = line.find('=');
    if (equals != std::string_view::npos)
      take(group, TrimKeyFileText(line.substr(0, equals)), TrimKeyFileText(line.substr(equals + 1)));
  }
}

DesktopEntry ParseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
    if (group == "Desktop Entry" && key.find('[') == std::string_view::npos) Assign(entry, key, value);
  });
  return entry;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path, const std::string& id) {
  std::string text;
  if (ReadDataFile(path, text, kMaxKeyFileBytes) != DataFileFailure::None) return std::nullopt;
  DesktopEntry entry = ParseDesktopEntry(text);
  entry.id = id;
  entry.location = path;
  return entry;
}

std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      inArgument = true;
      for (++i;; ++i) {
        if (i >= exec.size()) return std::nullopt;
        if (exec[i] == '"') break;
        if (exec[i] == '\\' && i + 1 < exec.size() &&
            std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
          ++i;
        current += exec[i];
      }
    } else {
      inArgument = true;
      current += c;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::string FileUri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : path) {
    if (IsUnreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

std::vector<std::vector<std::string>> ExpandExecLine(const DesktopEntry& entry, const std::vector<std::string>& files) {
  const auto arguments = SplitExecLine(entry.exec);
  if (!arguments || arguments->empty()) return {};
  std::vector<std::vector<std::string>> commands;
  if (FileCodeOf(*arguments) == FileCode::One && !files.empty()) {
    for (const std::string& file : files) commands.push_back(CommandFor(*arguments, entry, &file, files));
  } else {
    commands.push_back(CommandFor(*arguments, entry, nullptr, files));
  }
  std::erase_if(commands,
                [](const std::vector<std::string>& command) { return command.empty() || command.front().empty(); });
  return commands;
}

}  // namespace veltrum::platform
