// The file-name clipboard formats and the Files / FileMaps / PIDL data formats.
#include "dragdrop/FileFormats.h"

#include "dragdrop/ClipboardFormatNames.h"

#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TPIDLClipboardFormat::Class{"TPIDLClipboardFormat", &TCustomSimpleClipboardFormat::Class,
                                                        CreateClipboardFormat<TPIDLClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TFileClipboardFormat::Class{"TFileClipboardFormat", &TCustomSimpleClipboardFormat::Class,
                                                        CreateClipboardFormat<TFileClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TAnsiFilenameClipboardFormat::Class{
    "TAnsiFilenameClipboardFormat", &TCustomAnsiTextClipboardFormat::Class,
    CreateClipboardFormat<TAnsiFilenameClipboardFormat>, ddRead, &TAnsiFilenameClipboardFormat::RegisterMappings};
const TClipboardFormatClass TUnicodeFilenameClipboardFormat::Class{
    "TUnicodeFilenameClipboardFormat", &TCustomUnicodeTextClipboardFormat::Class,
    CreateClipboardFormat<TUnicodeFilenameClipboardFormat>, ddRead,
    &TUnicodeFilenameClipboardFormat::RegisterMappings};
const TClipboardFormatClass TAnsiFilenameMapClipboardFormat::Class{
    "TAnsiFilenameMapClipboardFormat", &TCustomSimpleClipboardFormat::Class,
    CreateClipboardFormat<TAnsiFilenameMapClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TUnicodeFilenameMapClipboardFormat::Class{
    "TUnicodeFilenameMapClipboardFormat", &TCustomSimpleClipboardFormat::Class,
    CreateClipboardFormat<TUnicodeFilenameMapClipboardFormat>, ddRead, nullptr};
const TDataFormatClass TFileDataFormat::Class{"TFileDataFormat", &TCustomDataFormat::Class,
                                              &TFileDataFormat::RegisterMappings};
const TDataFormatClass TFileMapDataFormat::Class{"TFileMapDataFormat", &TCustomDataFormat::Class,
                                                 &TFileMapDataFormat::RegisterMappings};
const TDataFormatClass TPIDLDataFormat::Class{"TPIDLDataFormat", &TCustomDataFormat::Class,
                                              &TPIDLDataFormat::RegisterMappings};

namespace {
std::uint16_t Registered(const char* name) { return RegisterClipboardFormat(QString::fromLatin1(name)); }
}  // namespace

std::uint16_t TPIDLClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = Registered("Shell IDList Array");
  return id;
}
std::uint16_t TFileClipboardFormat::GetClipboardFormat() const { return CF_HDROP; }
std::uint16_t TAnsiFilenameClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = Registered("FileName");
  return id;
}
std::uint16_t TUnicodeFilenameClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = Registered("FileNameW");
  return id;
}
std::uint16_t TAnsiFilenameMapClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = Registered("FileNameMap");
  return id;
}
std::uint16_t TUnicodeFilenameMapClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = Registered("FileNameMapW");
  return id;
}

std::int64_t TPIDLClipboardFormat::GetEncodedSize() const {
  return pidls_.Count() ? static_cast<std::int64_t>(ShellIDListArraySize(pidls_)) : 0;
}

bool TFileClipboardFormat::DecodeData(std::span<const std::byte> data) {
  if (data.size() <= DropFilesHeaderSize) return false;
  return ParseDropFilesBlock(data, files_);
}

bool TFileClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (data.size() <= DropFilesHeaderSize) return false;
  std::memset(data.data(), 0, data.size());
  WriteLE32(data, 0, DropFilesHeaderSize);
  WriteLE32(data, 16, wide_ ? 1 : 0);
  BuildNameList(data.subspan(DropFilesHeaderSize), wide_, files_);
  return true;
}

std::int64_t TFileClipboardFormat::GetEncodedSize() const {
  return static_cast<std::int64_t>(DropFilesHeaderSize + NameListSize(files_, wide_));
}

bool TFileClipboardFormat::Assign(TCustomDataFormat& source) {
  if (auto* files = dynamic_cast<TFileDataFormat*>(&source)) {
    files_.Assign(files->Files());
    return true;
  }
  return TCustomSimpleClipboardFormat::Assign(source);
}

bool TFileClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  if (auto* files = dynamic_cast<TFileDataFormat*>(&dest)) {
    files->Files().Assign(files_);
    return true;
  }
  return TCustomSimpleClipboardFormat::AssignTo(dest);
}

void TAnsiFilenameClipboardFormat::RegisterMappings() {
  RegisterDataConversion(Class, TFileDataFormat::Class, 3, ccBoth);
}

bool TAnsiFilenameClipboardFormat::Assign(TCustomDataFormat& source) {
  auto* files = dynamic_cast<TFileDataFormat*>(&source);
  if (!files) return TCustomAnsiTextClipboardFormat::Assign(source);
  if (files->Files().Count() == 0) return false;
  data_ = UnicodeToAnsi(files->Files().Get(0));
  return true;
}

bool TAnsiFilenameClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  auto* files = dynamic_cast<TFileDataFormat*>(&dest);
  if (!files) return TCustomAnsiTextClipboardFormat::AssignTo(dest);
  files->Files().Clear();
  files->Files().Add(Filename());
  return true;
}

void TUnicodeFilenameClipboardFormat::RegisterMappings() {
  RegisterDataConversion(Class, TFileDataFormat::Class, 2, ccBoth);
}

bool TUnicodeFilenameClipboardFormat::Assign(TCustomDataFormat& source) {
  auto* files = dynamic_cast<TFileDataFormat*>(&source);
  if (!files) return TCustomUnicodeTextClipboardFormat::Assign(source);
  if (files->Files().Count() == 0) return false;
  text_ = files->Files().Get(0);
  return true;
}

bool TUnicodeFilenameClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  auto* files = dynamic_cast<TFileDataFormat*>(&dest);
  if (!files) return TCustomUnicodeTextClipboardFormat::AssignTo(dest);
  // The name ends at its first zero unit: a block's terminator is not part of it.
  std::u16string name = text_.substr(0, text_.find(u'\0'));
  files->Files().Add(name);
  return true;
}

std::int64_t TAnsiFilenameMapClipboardFormat::GetEncodedSize() const {
  QStringList copy = fileMaps_;
  TUnicodeStringsAdapter adapter(copy);
  return static_cast<std::int64_t>(NameListSize(adapter, false));
}

TFileDataFormat::TFileDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
  files_.OnChanging = [this] { Changing(); };
}

TFileDataFormat::TFileDataFormat(TDataFormatDirection direction) : TCustomDataFormat(direction) {
  files_.OnChanging = [this] { Changing(); };
}

void TFileDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TFileClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TPIDLClipboardFormat::Class, 1, ccBoth);
}

bool TFileDataFormat::Assign(TClipboardFormat& source) {
  if (auto* file = dynamic_cast<TFileClipboardFormat*>(&source)) {
    files_.Assign(file->Files());
    return true;
  }
  if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&source)) {
    files_.Assign(pidl->Filenames());
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

bool TFileDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* file = dynamic_cast<TFileClipboardFormat*>(&dest)) {
    file->Files().Assign(files_);
    return true;
  }
  if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&dest)) {
    pidl->Filenames().Assign(files_);
    return true;
  }
  return TCustomDataFormat::AssignTo(dest);
}

TFileMapDataFormat::TFileMapDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
  fileMaps_.OnChanging = [this] { Changing(); };
}

TFileMapDataFormat::TFileMapDataFormat(TDataFormatDirection direction) : TCustomDataFormat(direction) {
  fileMaps_.OnChanging = [this] { Changing(); };
}

void TFileMapDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TAnsiFilenameMapClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TUnicodeFilenameMapClipboardFormat::Class, -1, ccBoth);
}

bool TFileMapDataFormat::Assign(TClipboardFormat& source) {
  if (auto* ansi = dynamic_cast<TAnsiFilenameMapClipboardFormat*>(&source)) {
    fileMaps_.Assign(ansi->FileMaps());
    return true;
  }
  if (auto* unicode = dynamic_cast<TUnicodeFilenameMapClipboardFormat*>(&source)) {
    fileMaps_.Assign(unicode->FileMaps());
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

bool TFileMapDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* ansi = dynamic_cast<TAnsiFilenameMapClipboardFormat*>(&dest)) {
    fileMaps_.AssignTo(ansi->FileMaps());
    return true;
  }
  if (auto* unicode = dynamic_cast<TUnicodeFilenameMapClipboardFormat*>(&dest)) {
    unicode->FileMaps().Assign(fileMaps_);
    return true;
  }
  return TCustomDataFormat::AssignTo(dest);
}

TPIDLDataFormat::TPIDLDataFormat(TDragDropComponent* owner) : TCustomDataFormat(owner) {
  pidls_.OnChanging = [this] { Changing(); };
}

void TPIDLDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TPIDLClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TFileClipboardFormat::Class, 1, ccBoth);
}

bool TPIDLDataFormat::Assign(TClipboardFormat& source) {
  if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&source)) {
    pidls_.Assign(pidl->PIDLs());
    return true;
  }
  if (auto* file = dynamic_cast<TFileClipboardFormat*>(&source)) return FilenamesToPIDLs(file->Files(), pidls_);
  return TCustomDataFormat::Assign(source);
}

bool TPIDLDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* pidl = dynamic_cast<TPIDLClipboardFormat*>(&dest)) {
    pidl->PIDLs().Assign(pidls_);
    return true;
  }
  if (auto* file = dynamic_cast<TFileClipboardFormat*>(&dest)) {
    file->Files().Assign(filenames_);
    return true;
  }
  return TCustomDataFormat::AssignTo(dest);
}

}  // namespace veltrum::dragdrop
