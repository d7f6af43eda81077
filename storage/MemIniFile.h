// The ordered in-memory INI document behind the settings store, and the settings file's
// byte layout:
//
//   [Section\Sub]          section names may hold "\"
//   Name=Value             one line per value, in insertion order
//                          one empty line after every section
//
// Reading drops characters below 33 at both ends of every line, skips empty lines, ";"
// lines and lines before the first section, splits at the first "=" (name trimmed at
// its end, value at its start) and keeps a line without "=" as a name without value.
// A file whose text holds a NUL, or lines but not one section, holds no settings: its
// load is refused (EVLAppStorageUnreadableFile) rather than the file taken as empty and
// overwritten by the next save.
// Names of sections and values compare without regard to case; the first match wins.
// Existing lines keep their order and place, new values go to the end of their section,
// new sections to the end of the file. The encoding (byte-order mark or none) and the
// line break of a loaded file are written back the same way; a new file is UTF-8
// without a mark, with LF line breaks.
//
// No section name, value name or value may hold CR, LF or NUL, and a value name may not
// hold "=" or begin (after blanks) with "[" or ";": such a write raises EVLAppStorageError
// instead of letting the text turn into other lines or sections of the file, or the
// file into one that holds no settings. The store's quoting (VlAppIniStorage.h) keeps
// values whole against this and the trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/detail/IniTextCodec.h"

namespace veltrum::storage {

class TMemIniFile {
 public:
  // Loads the file when the name is not empty.
  explicit TMemIniFile(std::u16string_view fileName = {});

  const std::u16string& FileName() const { return FFileName; }
  // Takes a new file name; with reload the file's content replaces the memory content
  // (emptied when the file does not exist).
  void Rename(std::u16string_view fileName, bool reload);
  // Writes the whole content to the file through a temporary file and a rename. When
  // the file changed on disk since it was read or written here, what it holds now is
  // kept and only the values changed here since (written, deleted, sections erased)
  // go over it; the memory content becomes what was written.
  void UpdateFile();
  void Clear();

  // Whether the content differs from what was last loaded or written.
  bool Modified() const;
  // Takes the present content as the saved one.
  void ResetModified();

  std::u16string ReadString(std::u16string_view section, std::u16string_view name,
                            std::u16string_view defaultValue) const;
  void WriteString(std::u16string_view section, std::u16string_view name,
                   std::u16string_view value);
  // An integer value; a missing value or one that is no 32-bit integer gives the default.
  int32_t ReadInteger(std::u16string_view section, std::u16string_view name, int32_t defaultValue) const;
  void WriteInteger(std::u16string_view section, std::u16string_view name, int32_t value);
  bool ValueExists(std::u16string_view section, std::u16string_view name) const;
  bool SectionExists(std::u16string_view section) const;
  void DeleteKey(std::u16string_view section, std::u16string_view name);
  void EraseSection(std::u16string_view section);
  // Section names in file order.
  std::vector<std::u16string> ReadSections() const;
  // A section's lines as name=value (a line without "=" as its name alone).
  std::vector<std::u16string> ReadSectionValues(std::u16string_view section) const;

  // The whole content in file form, one entry per line (the empty lines included).
  std::vector<std::u16string> GetStrings() const;
  // Parses the given text (any of CR LF, LF and CR break lines); replaces everything.
  void SetText(std::u16string_view text);
  // The file form with the given line break.
  std::u16string GetText(std::u16string_view lineBreak) const;

  TIniEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TIniEncoding encoding) { FEncoding = encoding; }

  // The file's bytes as UpdateFile writes them, and the reverse (tests and tools).
  std::string ToBytes() const;
  void LoadFromBytes(std::string_view bytes);

 private:
  struct Line {
    std::u16string name;
    std::u16string value;
    bool hasEquals = true;
  };
  struct Section {
    std::u16string name;
    std::vector<Line> lines;
  };

  // Raises EVLAppStorageUnreadableFile, the content untouched, for a file that holds no
  // settings (binary data, or text without a section).
  void LoadFile();
  void LoadDecoded(const detail::DecodedText& decoded);
  Section* FindSection(std::u16string_view name);
  const Section* FindSection(std::u16string_view name) const;
  static const Section* FindIn(const std::vector<Section>& sections, std::u16string_view name);
  void AddSection(std::u16string_view name);
  void TakeChangesOnDisk();
  static const Line* FindLine(const Section& section, std::u16string_view name);

  std::u16string FFileName;
  std::vector<Section> FSections;
  TIniEncoding FEncoding = TIniEncoding::ieUtf8;
  std::u16string FLineBreak = u"\n";
  // The file bytes as last loaded or written, to tell whether a write is needed, and
  // the content they hold, to tell what changed here since.
  std::string FSavedBytes;
  std::vector<Section> FBaseline;
};

}  // namespace veltrum::storage
