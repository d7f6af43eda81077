// The INI file store: the concrete settings store of the system. Its primitives work on
// an ordered in-memory INI document (TMemIniFile) that the file-backed store loads and
// writes whole.
//
// A value path Folder\Sub\Name is the value Name in the section "Folder\Sub": nested
// folders are flat sections whose names hold "\". A path without a folder goes to
// DefaultSection; with none set it raises "TVlAppIniFileStorage.ReadValue: Section
// undefined". Booleans are "TRUE"/"FALSE" (through the typed layer), integers decimal,
// floats the 20 upper-case hex digits of the 80-bit extended form, binary values
// upper-case hex, lists a "Count" value plus "Item0", "Item1", ...
//
// Without options a value holding CR, LF or NUL is refused (EVLAppStorageError), and a
// value loses the blanks (characters up to code 32) at its ends. ReplaceCRLF escapes
// line breaks; PreserveLeadingTrailingBlanks quotes what the file would change, so every
// value comes back whole (the program's settings store has it on).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/MemIniFile.h"
#include "storage/VlAppMemoryFileStorage.h"

namespace veltrum::storage {

// Line-break escaping: with a CR or LF present, "\" -> "\\" and every CR LF, LF or CR
// -> "\n"; a text without line breaks is kept as it is.
std::u16string EncodeLineBreaks(std::u16string_view value);
// "\\" -> "\", "\n" -> CR LF, everything else copied (also in a text that was written
// without a line break).
std::u16string DecodeLineBreaks(std::u16string_view value);
// The text a value is kept whole as in a line of the file, and back
// (storage/IniValueText.cpp):
//   - a value with a blank at an end, or that begins and ends with a double quote (or is
//     a lone one), gets one double quote before and one after it;
//   - a value holding CR, LF or NUL, which no line holds, is quoted in its escaped form:
//     "\" as "\\", and those three anywhere, a blank or a double quote at either end, as
//     "\x" and two upper-case hex digits;
//   - any other value is written as it is.
// UnquoteValue takes a text that begins and ends with a double quote as the value whose
// escaped form it holds when it holds exactly that, else as the text between the quotes
// (a value quoted by hand loses its quotes); any other text is the value itself. So a
// value written without the option reads as before unless it begins and ends with a
// double quote. Exact with ReplaceCRLF off, whose decoding would come first on reading.
std::u16string QuoteValue(std::u16string_view value);
std::u16string UnquoteValue(std::u16string_view value);

class TVlCustomAppIniStorage : public TVlCustomAppMemoryFileStorage {
 public:
  ~TVlCustomAppIniStorage() override;

  // Direct access bypasses reload- and flush-if-needed; changes reach the disk with the
  // next Flush. Writes refuse line breaks like every write of the store.
  TMemIniFile& IniFile() { return *FIniFile; }
  TIniEncoding Encoding() const { return FIniFile->Encoding(); }
  void SetEncoding(TIniEncoding value) { FIniFile->SetEncoding(value); }
  const std::u16string& DefaultSection() const { return FDefaultSection; }
  void SetDefaultSection(std::u16string_view value) { FDefaultSection.assign(value); }

  TVlAppIniStorageOptions& StorageOptions() {
    return static_cast<TVlAppIniStorageOptions&>(TVlCustomAppStorage::StorageOptions());
  }

  // The content in file form, lines joined by CR LF; the writer replaces everything.
  std::u16string AsString() const override;
  void SetAsString(std::u16string_view value) override;

  void SplitKeyPath(std::u16string_view path, std::u16string& key,
                    std::u16string& valueName) const override;

 protected:
  explicit TVlCustomAppIniStorage(QObject* owner);

  std::u16string DefaultExtension() const override { return u"ini"; }
  bool ContentChanged() const override { return FIniFile->Modified(); }

  void EnumFolderNames(std::u16string_view path, std::vector<std::u16string>& names,
                       bool reportListAsValue) override;
  void EnumValueNames(std::u16string_view path, std::vector<std::u16string>& names,
                      bool reportListAsValue) override;
  bool PhysicalIsFolder(std::u16string_view path, bool listIsValue) override;
  bool PhysicalPathExists(std::u16string_view path) override;
  bool PhysicalValueStored(std::u16string_view path) override;
  void PhysicalDeleteValue(std::u16string_view path) override;
  void PhysicalDeleteSubTree(std::u16string_view path) override;
  int32_t PhysicalReadInteger(std::u16string_view path, int32_t defaultValue) override;
  void PhysicalWriteInteger(std::u16string_view path, int32_t value) override;
  double PhysicalReadFloat(std::u16string_view path, double defaultValue) override;
  void PhysicalWriteFloat(std::u16string_view path, double value) override;
  std::u16string PhysicalReadString(std::u16string_view path,
                                    std::u16string_view defaultValue) override;
  void PhysicalWriteString(std::u16string_view path, std::u16string_view value) override;
  int PhysicalReadBinary(std::u16string_view path, std::span<uint8_t> buffer) override;
  void PhysicalWriteBinary(std::u16string_view path, std::span<const uint8_t> buffer) override;

  virtual std::u16string ReadValue(std::u16string_view section, std::u16string_view key);
  virtual void WriteValue(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value);
  virtual void RemoveValue(std::u16string_view section, std::u16string_view key);

  std::u16string ResolveSectionName(std::u16string_view section) const;
  bool IniValueExists(std::u16string_view section, std::u16string_view key);

  std::unique_ptr<TMemIniFile> FIniFile;
  std::u16string FDefaultSection;
};

// The store over one INI file on disk: the main window's settings store.
class TVlAppIniFileStorage : public TVlCustomAppIniStorage {
 public:
  explicit TVlAppIniFileStorage(QObject* owner = nullptr);
  // Flushes when FlushOnDestroy is set (only when something changed).
  ~TVlAppIniFileStorage() override;

 protected:
  void ClearContent() override;
  void SaveContentToFile() override;
  void LoadContentFromFile() override;
};

}  // namespace veltrum::storage
