// The ordered INI document: parsing, lookups, edits and the file form.
#include "storage/MemIniFile.h"

#include <algorithm>
#include <optional>

#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "storage/VlAppStoragePaths.h"
#include "storage/detail/SettingsFileIo.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

// CR and LF end a line, and a NUL makes the whole file unreadable as settings.
bool BreaksTheLine(std::u16string_view text) {
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

std::u16string_view TrimEnd(std::u16string_view text) {
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

std::u16string_view TrimStart(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  return text;
}

// Calls take(line) for every line of the text, without the characters below 33 at its
// ends; any of CR LF, LF and CR ends a line.
template <class Take>
void ForEachTrimmedLine(std::u16string_view text, Take take) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') {
      pos += 2;
    } else if (pos < text.size()) {
      ++pos;
    }
    take(line);
  }
}

bool IsSkippedLine(std::u16string_view line) { return line.empty() || line.front() == u';'; }
bool IsSectionLine(std::u16string_view line) {
  return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// Why a settings file's decoded text holds no settings; empty when it does. A NUL
// stands in no text file (a file of zeros after a crash, a binary file saved under the
// name), and a text without any section would lose every line at the next save.
platform::TMessageText NotSettingsText(std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos) return platform::Said("it holds binary data");
  bool content = false;
  bool section = false;
  ForEachTrimmedLine(text, [&](std::u16string_view line) {
    if (IsSectionLine(line)) {
      section = true;
    } else if (!IsSkippedLine(line)) {
      content = true;
    }
  });
  return content && !section ? platform::Said("it holds text but no settings section") : platform::TMessageText();
}

// A section's or a value's name as a message shows it.
std::string ShownName(std::u16string_view name) { return platform::ShownInput(ToUtf8(name)); }

}  // namespace

TMemIniFile::TMemIniFile(std::u16string_view fileName) : FFileName(fileName) {
  if (!FFileName.empty()) LoadFile();
  ResetModified();
}

void TMemIniFile::Rename(std::u16string_view fileName, bool reload) {
  FFileName.assign(fileName);
  if (reload) LoadFile();
}

void TMemIniFile::LoadFile() {
  const std::optional<std::string> bytes =
      detail::ReadWholeFile(platform::EncodeFileName(FFileName));
  if (!bytes) {
    FSections.clear();
    FEncoding = TIniEncoding::ieUtf8;
    FLineBreak = u"\n";
    ResetModified();
    return;
  }
  detail::DecodedText decoded = detail::DecodeIniBytes(*bytes);
  if (platform::TMessageText reason = NotSettingsText(decoded.text); !reason.Empty()) {
    throw EVLAppStorageUnreadableFile(platform::Said("Cannot read the settings in %1: %2")
                                          .Text(platform::QuotedInput(ToUtf8(FFileName), platform::kShownPathLength))
                                          .Part(std::move(reason)));
  }
  LoadDecoded(decoded);
}

void TMemIniFile::LoadFromBytes(std::string_view bytes) { LoadDecoded(detail::DecodeIniBytes(bytes)); }

void TMemIniFile::LoadDecoded(const detail::DecodedText& decoded) {
  FEncoding = decoded.encoding;
  const size_t brk = decoded.text.find_first_of(u"\r\n");
  if (brk == std::u16string::npos || decoded.text[brk] == u'\n') {
    FLineBreak = u"\n";
  } else {
    FLineBreak = brk + 1 < decoded.text.size() && decoded.text[brk + 1] == u'\n' ? u"\r\n" : u"\r";
  }
  SetText(decoded.text);
  ResetModified();
}

void TMemIniFile::ResetModified() {
  FSavedBytes = ToBytes();
  FBaseline = FSections;
}

bool TMemIniFile::Modified() const { return ToBytes() != FSavedBytes; }

void TMemIniFile::UpdateFile() {
  TakeChangesOnDisk();
  std::string bytes = ToBytes();
  detail::WriteFileAtomically(platform::EncodeFileName(FFileName), bytes);
  FSavedBytes = std::move(bytes);
  FBaseline = FSections;
}

// Another process (a second window closing at the same time) may have written the file
// since this one read it: what it wrote stays, and only the values changed here since
// are put over it.
void TMemIniFile::TakeChangesOnDisk() {
  const std::optional<std::string> bytes = detail::ReadWholeFile(platform::EncodeFileName(FFileName));
  if (!bytes || *bytes == FSavedBytes) return;
  const detail::DecodedText decoded = detail::DecodeIniBytes(*bytes);
  if (!NotSettingsText(decoded.text).Empty()) return;  // nothing there to keep
  TMemIniFile onDisk;
  onDisk.SetText(decoded.text);
  for (const Section& section : FSections) {
    const Section* before = FindIn(FBaseline, section.name);
    if (before == nullptr) onDisk.AddSection(section.name);
    for (const Line& line : section.lines) {
      const Line* old = before != nullptr ? FindLine(*before, line.name) : nullptr;
      if (line.hasEquals && (old == nullptr || old->value != line.value))
        onDisk.WriteString(section.name, line.name, line.value);
    }
  }
  for (const Section& before : FBaseline) {
    const Section* now = FindIn(FSections, before.name);
    if (now == nullptr) {
      onDisk.EraseSection(before.name);
      continue;
    }
    for (const Line& line : before.lines) {
      if (line.hasEquals && FindLine(*now, line.name) == nullptr) onDisk.DeleteKey(before.name, line.name);
    }
  }
  FSections = std::move(onDisk.FSections);
}

void TMemIniFile::Clear() { FSections.clear(); }

void TMemIniFile::SetText(std::u16string_view text) {
  FSections.clear();
  Section* current = nullptr;
  ForEachTrimmedLine(text, [&](std::u16string_view line) {
    if (IsSkippedLine(line)) return;
    if (IsSectionLine(line)) {
      FSections.push_back({std::u16string(TrimBlanks(line.substr(1, line.size() - 2))), {}});
      current = &FSections.back();
      return;
    }
    if (current == nullptr) return;
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) {
      current->lines.push_back({std::u16string(line), {}, false});
    } else {
      current->lines.push_back({std::u16string(TrimEnd(line.substr(0, equals))),
                                std::u16string(TrimStart(line.substr(equals + 1))), true});
    }
  });
}

std::u16string TMemIniFile::GetText(std::u16string_view lineBreak) const {
  std::u16string text;
  for (const Section& section : FSections) {
    text += u'[';
    text += section.name;
    text += u']';
    text += lineBreak;
    for (const Line& line : section.lines) {
      text += line.name;
      if (line.hasEquals) {
        text += u'=';
        text += line.value;
      }
      text += lineBreak;
    }
    text += lineBreak;
  }
  return text;
}

std::vector<std::u16string> TMemIniFile::GetStrings() const {
  std::vector<std::u16string> lines;
  for (const Section& section : FSections) {
    lines.push_back(u'[' + section.name + u']');
    for (const Line& line : section.lines) {
      lines.push_back(line.hasEquals ? line.name + u'=' + line.value : line.name);
    }
    lines.emplace_back();
  }
  return lines;
}

std::string TMemIniFile::ToBytes() const {
  return detail::EncodeIniText(GetText(FLineBreak), FEncoding);
}

TMemIniFile::Section* TMemIniFile::FindSection(std::u16string_view name) {
  return const_cast<Section*>(FindIn(FSections, name));
}

const TMemIniFile::Section* TMemIniFile::FindIn(const std::vector<Section>& sections, std::u16string_view name) {
  for (const Section& section : sections) {
    if (SameText(section.name, name)) return &section;
  }
  return nullptr;
}

void TMemIniFile::AddSection(std::u16string_view name) {
  if (FindSection(name) == nullptr) FSections.push_back({std::u16string(name), {}});
}

const TMemIniFile::Section* TMemIniFile::FindSection(std::u16string_view name) const {
  return const_cast<TMemIniFile*>(this)->FindSection(name);
}

const TMemIniFile::Line* TMemIniFile::FindLine(const Section& section,
                                               std::u16string_view name) {
  for (const Line& line : section.lines) {
    if (line.hasEquals && SameText(line.name, name)) return &line;
  }
  return nullptr;
}

std::u16string TMemIniFile::ReadString(std::u16string_view section, std::u16string_view name,
                                       std::u16string_view defaultValue) const {
  if (const Section* found = FindSection(section)) {
    if (const Line* line = FindLine(*found, name)) return line->value;
  }
  return std::u16string(defaultValue);
}

int32_t TMemIniFile::ReadInteger(std::u16string_view section, std::u16string_view name,
                                 int32_t defaultValue) const {
  int64_t value = 0;
  if (!TryStrToInt64(ReadString(section, name, {}), value) || value < INT32_MIN || value > INT32_MAX) {
    return defaultValue;
  }
  return int32_t(value);
}

void TMemIniFile::WriteInteger(std::u16string_view section, std::u16string_view name, int32_t value) {
  const std::string text = std::to_string(value);
  WriteString(section, name, std::u16string(text.begin(), text.end()));
}

void TMemIniFile::WriteString(std::u16string_view section, std::u16string_view name,
                              std::u16string_view value) {
  if (BreaksTheLine(section) || BreaksTheLine(name) || BreaksTheLine(value)) {
    throw EVLAppStorageError(platform::Said("A line break or NUL cannot be stored in the settings file: [%1] %2")
                                 .Text(ShownName(section))
                                 .Text(ShownName(name)));
  }
  const std::u16string_view shown = TrimStart(name);
  if (name.find(u'=') != std::u16string_view::npos ||
      (!shown.empty() && (shown.front() == u'[' || shown.front() == u';'))) {
    throw EVLAppStorageError(platform::Said("Invalid value name in the settings file: [%1] %2")
                                 .Text(ShownName(section))
                                 .Text(ShownName(name)));
  }
  Section* target = FindSection(section);
  if (target == nullptr) {
    FSections.push_back({std::u16string(section), {}});
    target = &FSections.back();
  }
  if (const Line* line = FindLine(*target, name)) {
    const_cast<Line*>(line)->value.assign(value);
  } else {
    target->lines.push_back({std::u16string(name), std::u16string(value), true});
  }
}

bool TMemIniFile::ValueExists(std::u16string_view section, std::u16string_view name) const {
  const Section* found = FindSection(section);
  return found != nullptr && FindLine(*found, name) != nullptr;
}

bool TMemIniFile::SectionExists(std::u16string_view section) const {
  return FindSection(section) != nullptr;
}

void TMemIniFile::DeleteKey(std::u16string_view section, std::u16string_view name) {
  for (Section& candidate : FSections) {
    if (!SameText(candidate.name, section)) continue;
    std::erase_if(candidate.lines,
                  [&](const Line& line) { return line.hasEquals && SameText(line.name, name); });
  }
}

void TMemIniFile::EraseSection(std::u16string_view section) {
  std::erase_if(FSections, [&](const Section& s) { return SameText(s.name, section); });
}

std::vector<std::u16string> TMemIniFile::ReadSections() const {
  std::vector<std::u16string> names;
  names.reserve(FSections.size());
  for (const Section& section : FSections) names.push_back(section.name);
  return names;
}

std::vector<std::u16string> TMemIniFile::ReadSectionValues(std::u16string_view section) const {
  std::vector<std::u16string> lines;
  if (const Section* found = FindSection(section)) {
    for (const Line& line : found->lines) {
      lines.push_back(line.hasEquals ? line.name + u'=' + line.value : line.name);
    }
  }
  return lines;
}

}  // namespace veltrum::storage
