// How dropped file names arrive: the file-drop block (CF_HDROP), the shell ID-list
// array, the single-name formats "FileName"/"FileNameW", the name maps
// "FileNameMap"/"FileNameMapW", and the data formats Files and FileMaps built on them.
//
// The file-drop block: a 20-byte header (list offset, drop point, non-client flag,
// wide flag) and a name list - names each ended by a zero of the list's width (one
// byte, or two in UTF-16), the list ended by an empty name. The maps carry the list
// alone. Every block comes from another process: names are read only inside the block,
// and a last name without its terminator is dropped.
#pragma once

#include "dragdrop/DataFormat.h"
#include "dragdrop/ShellIdList.h"
#include "dragdrop/SimpleClipboardFormat.h"
#include "dragdrop/TextFormats.h"
#include "dragdrop/UnicodeStrings.h"

#include <QStringList>

namespace veltrum::dragdrop {

inline constexpr std::size_t DropFilesHeaderSize = 20;

bool ParseNameList(std::span<const std::byte> data, bool wide, TUnicodeStrings& target);
bool ParseNameListToStrings(std::span<const std::byte> data, bool wide, QStringList& target);
bool ParseDropFilesBlock(std::span<const std::byte> block, TUnicodeStrings& target);
bool BuildNameList(std::span<std::byte> buffer, bool wide, const TUnicodeStrings& source);
bool BuildNameListFromStrings(std::span<std::byte> buffer, bool wide, const QStringList& source);
// Bytes a name list of these names takes, the final empty name included.
std::size_t NameListSize(const TUnicodeStrings& names, bool wide);

class TPIDLClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TPIDLClipboardFormat() : filenames_(pidls_) {}
  std::uint16_t GetClipboardFormat() const override;
  void Clear() override { pidls_.Clear(); }
  bool HasData() const override { return pidls_.Count() > 0; }
  bool DecodeData(std::span<const std::byte> data) override { return ReadShellIDListArray(data, pidls_); }
  bool EncodeData(std::span<std::byte> data) override { return WriteShellIDListArray(pidls_, data); }
  std::int64_t GetEncodedSize() const override;
  TPIDLList& PIDLs() { return pidls_; }
  TPIDLsToFilenamesStrings& Filenames() { return filenames_; }

 private:
  TPIDLList pidls_;
  TPIDLsToFilenamesStrings filenames_;
};

class TFileClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  void Clear() override { files_.Clear(); }
  bool HasData() const override { return files_.Count() > 0; }
  // A block of 20 bytes or less holds no names.
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override;
  TUnicodeStrings& Files() { return files_; }

 private:
  TUnicodeStringList files_;
  bool wide_ = true;  // names are written in UTF-16
};

class TAnsiFilenameClipboardFormat : public TCustomAnsiTextClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  static void RegisterMappings();
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  std::u16string Filename() const { return AnsiToUnicode(data_); }
};

class TUnicodeFilenameClipboardFormat : public TCustomUnicodeTextClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  static void RegisterMappings();
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  const std::u16string& Filename() const { return text_; }
};

class TAnsiFilenameMapClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  void Clear() override { fileMaps_.clear(); }
  bool HasData() const override { return !fileMaps_.isEmpty(); }
  bool DecodeData(std::span<const std::byte> data) override { return ParseNameListToStrings(data, false, fileMaps_); }
  bool EncodeData(std::span<std::byte> data) override { return BuildNameListFromStrings(data, false, fileMaps_); }
  std::int64_t GetEncodedSize() const override;
  QStringList& FileMaps() { return fileMaps_; }

 private:
  QStringList fileMaps_;
};

class TUnicodeFilenameMapClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  void Clear() override { fileMaps_.Clear(); }
  bool HasData() const override { return fileMaps_.Count() > 0; }
  bool DecodeData(std::span<const std::byte> data) override { return ParseNameList(data, true, fileMaps_); }
  bool EncodeData(std::span<std::byte> data) override { return BuildNameList(data, true, fileMaps_); }
  std::int64_t GetEncodedSize() const override { return static_cast<std::int64_t>(NameListSize(fileMaps_, true)); }
  TUnicodeStrings& FileMaps() { return fileMaps_; }

 private:
  TUnicodeStringList fileMaps_;
};

class TFileDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  explicit TFileDataFormat(TDragDropComponent* owner);
  explicit TFileDataFormat(TDataFormatDirection direction);
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override { files_.Clear(); }
  bool HasData() const override { return files_.Count() > 0; }
  bool NeedsData() const override { return files_.Count() == 0; }
  static void RegisterMappings();
  TUnicodeStrings& Files() { return files_; }

 private:
  TUnicodeStringList files_;
};

class TFileMapDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  explicit TFileMapDataFormat(TDragDropComponent* owner);
  explicit TFileMapDataFormat(TDataFormatDirection direction);
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override { fileMaps_.Clear(); }
  bool HasData() const override { return fileMaps_.Count() > 0; }
  bool NeedsData() const override { return fileMaps_.Count() == 0; }
  static void RegisterMappings();
  TUnicodeStrings& FileMaps() { return fileMaps_; }

 private:
  TUnicodeStringList fileMaps_;
};

class TPIDLDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  explicit TPIDLDataFormat(TDragDropComponent* owner);
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override { pidls_.Clear(); }
  bool HasData() const override { return pidls_.Count() > 0; }
  bool NeedsData() const override { return pidls_.Count() == 0; }
  static void RegisterMappings();
  TPIDLList& PIDLs() { return pidls_; }
  TPIDLsToFilenamesStrings& Filenames() { return filenames_; }

 private:
  TPIDLList pidls_;
  TPIDLsToFilenamesStrings filenames_{pidls_};
};

}  // namespace veltrum::dragdrop
