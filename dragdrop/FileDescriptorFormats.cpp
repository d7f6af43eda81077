// File group descriptors and file contents.
#include "dragdrop/FileDescriptorFormats.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DragDropError.h"

#include <algorithm>
#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TFileGroupDescriptorCustomClipboardFormat::Class{
    "TFileGroupDescriptorCustomClipboardFormat", &TCustomSimpleClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TAnsiFileGroupDescriptorClipboardFormat::Class{
    "TAnsiFileGroupDescriptorClipboardFormat", &TFileGroupDescriptorCustomClipboardFormat::Class,
    CreateClipboardFormat<TAnsiFileGroupDescriptorClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TUnicodeFileGroupDescriptorClipboardFormat::Class{
    "TUnicodeFileGroupDescriptorClipboardFormat", &TFileGroupDescriptorCustomClipboardFormat::Class,
    CreateClipboardFormat<TUnicodeFileGroupDescriptorClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TFileContentsClipboardFormat::Class{
    "TFileContentsClipboardFormat", &TCustomAnsiStringClipboardFormat::Class,
    CreateClipboardFormat<TFileContentsClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TFileContentsStreamClipboardFormat::Class{
    "TFileContentsStreamClipboardFormat", &TClipboardFormat::Class,
    CreateClipboardFormat<TFileContentsStreamClipboardFormat>, ddRead,
    &TFileContentsStreamClipboardFormat::RegisterMappings};
const TClipboardFormatClass TFileContentsDeferredClipboardFormat::Class{
    "TFileContentsDeferredClipboardFormat", &TClipboardFormat::Class,
    CreateClipboardFormat<TFileContentsDeferredClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TFileContentsStorageClipboardFormat::Class{
    "TFileContentsStorageClipboardFormat", &TClipboardFormat::Class,
    CreateClipboardFormat<TFileContentsStorageClipboardFormat>, ddRead, nullptr};
const TDataFormatClass TDescribedFileStreamDataFormat::Class{"TDescribedFileStreamDataFormat",
                                                             &TCustomDataFormat::Class,
                                                             &TDescribedFileStreamDataFormat::RegisterMappings};

std::uint16_t FileContentsClipboardFormatId() {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("FileContents"));
  return id;
}

std::uint16_t TAnsiFileGroupDescriptorClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("FileGroupDescriptor"));
  return id;
}

std::uint16_t TUnicodeFileGroupDescriptorClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("FileGroupDescriptorW"));
  return id;
}

bool TFileGroupDescriptorCustomClipboardFormat::DecodeData(std::span<const std::byte> data) {
  if (data.size() < 4) return false;
  std::uint64_t needed = GetBufferSize(ReadLE32(data, 0));
  if (data.size() < needed) return false;
  buffer_.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(needed));
  return true;
}

bool TFileGroupDescriptorCustomClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (buffer_.empty() || data.size() < buffer_.size()) return false;
  std::memcpy(data.data(), buffer_.data(), buffer_.size());
  return true;
}

std::int64_t TFileGroupDescriptorCustomClipboardFormat::GetEncodedSize() const {
  return buffer_.empty() ? 0 : static_cast<std::int64_t>(GetBufferSize(Count()));
}

void TFileGroupDescriptorCustomClipboardFormat::SetCount(std::uint32_t count) {
  buffer_.assign(static_cast<std::size_t>(GetBufferSize(count)), std::byte{0});
  WriteLE32(buffer_, 0, count);
}

void TFileGroupDescriptorCustomClipboardFormat::CopyFrom(std::span<const std::byte> block) {
  if (block.size() < 4) return;
  std::uint64_t size = GetBufferSize(ReadLE32(block, 0));
  if (block.size() < size) return;  // shorter than it says: not taken
  buffer_.assign(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
}

void TFileGroupDescriptorCustomClipboardFormat::CheckIndex(std::int64_t index) const {
  if (index < 0 || index >= static_cast<std::int64_t>(Count()))
    throw EDragDropError("Filename index out of bounds (" + std::to_string(index) + ")");
}

std::span<std::byte> TFileGroupDescriptorCustomClipboardFormat::FileDescriptor(std::int64_t index) {
  if (buffer_.empty() || index < 0 || index >= static_cast<std::int64_t>(Count())) return {};
  return std::span(buffer_).subspan(4 + static_cast<std::size_t>(index) * EntrySize(), EntrySize());
}

std::string TAnsiFileGroupDescriptorClipboardFormat::GetAnsiFilename(std::int64_t index) const {
  CheckIndex(index);
  const char* name = reinterpret_cast<const char*>(buffer_.data() + 4 + index * FileDescriptorASize +
                                                   FileDescriptorFixedSize);
  std::string_view field(name, FileDescriptorNameChars);
  return std::string(field.substr(0, field.find('\0')));
}

void TAnsiFileGroupDescriptorClipboardFormat::SetAnsiFilename(std::int64_t index, std::string_view value) {
  CheckIndex(index);
  value = value.substr(0, FileDescriptorNameChars - 1);
  std::byte* field = buffer_.data() + 4 + index * FileDescriptorASize + FileDescriptorFixedSize;
  std::memset(field, 0, FileDescriptorNameChars);
  std::memcpy(field, value.data(), value.size());
}

std::u16string TAnsiFileGroupDescriptorClipboardFormat::GetFilename(std::int64_t index) const {
  return AnsiToUnicode(GetAnsiFilename(index));
}

void TAnsiFileGroupDescriptorClipboardFormat::SetFilename(std::int64_t index, std::u16string_view value) {
  SetAnsiFilename(index, UnicodeToAnsi(value));
}

namespace {

std::u16string ReadWideName(std::span<const std::byte> field) {
  std::u16string name;
  for (std::size_t i = 0; i + 1 < field.size(); i += 2) {
    char16_t c = static_cast<char16_t>(ReadLE16(field, i));
    if (c == 0) break;
    name += c;
  }
  return name;
}

void WriteWideName(std::span<std::byte> field, std::u16string_view value) {
  std::memset(field.data(), 0, field.size());
  std::size_t count = std::min(value.size(), field.size() / 2 - 1);
  for (std::size_t i = 0; i < count; ++i) WriteLE16(field, 2 * i, value[i]);
}

}  // namespace

std::u16string TUnicodeFileGroupDescriptorClipboardFormat::GetUnicodeFilename(std::int64_t index) const {
  CheckIndex(index);
  return ReadWideName(std::span(buffer_).subspan(4 + index * FileDescriptorWSize + FileDescriptorFixedSize,
                                                 2 * FileDescriptorNameChars));
}

void TUnicodeFileGroupDescriptorClipboardFormat::SetUnicodeFilename(std::int64_t index, std::u16string_view value) {
  CheckIndex(index);
  WriteWideName(std::span(buffer_).subspan(4 + index * FileDescriptorWSize + FileDescriptorFixedSize,
                                           2 * FileDescriptorNameChars),
                value);
}

void TFileContentsStreamClipboardFormat::RegisterMappings() {
  RegisterDataConversion(Class, TDataStreamDataFormat::Class);
}

namespace {

// The descriptor the source offers (UTF-16 first); false when it offers none.
bool FetchDescriptor(IDataObject& dataObject, std::unique_ptr<TFileGroupDescriptorCustomClipboardFormat>& descriptor) {
  descriptor = std::make_unique<TUnicodeFileGroupDescriptorClipboardFormat>();
  if (!descriptor->HasValidFormats(dataObject)) descriptor = std::make_unique<TAnsiFileGroupDescriptorClipboardFormat>();
  return descriptor->GetData(dataObject);
}

IStreamPtr CopyStream(IStream& source) {
  std::uint64_t size = 0;
  if (!source.Stat(size) || !source.Seek(0, IStream::TOrigin::Begin)) return nullptr;
  auto copy = std::make_shared<TMemoryStream>();
  std::vector<std::byte> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(size, StreamChunkSize)));
  std::uint64_t copied = 0;
  while (copied < size) {
    std::size_t got = 0;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - copied));
    if (!source.Read(std::span(chunk).first(want), got) || got == 0) break;
    std::size_t written = 0;
    copy->Write(std::span<const std::byte>(chunk).first(got), written);
    copied += got;
  }
  source.Seek(0, IStream::TOrigin::Begin);
  copy->Seek(0, IStream::TOrigin::Begin);
  return copy;
}

}  // namespace

bool TFileContentsStreamClipboardFormat::GetData(IDataObject& dataObject) {
  Clear();
  std::unique_ptr<TFileGroupDescriptorCustomClipboardFormat> descriptor;
  bool described = FetchDescriptor(dataObject, descriptor);
  std::int64_t count = described ? descriptor->Count() : 0;
  TFormatEtc request = FormatEtc();
  std::int64_t index = described ? 0 : -1;
  bool result = false;
  while (index < count) {
    request.lindex = static_cast<std::int32_t>(index);
    TStgMedium medium;
    if (dataObject.GetData(request, medium) != S_OK) break;
    ++index;
    if (medium.tymed != TYMED_ISTREAM || !medium.stream) continue;  // storages: unsupported here
    IStreamPtr copy = CopyStream(*medium.stream);
    if (!copy) break;
    std::u16string name = index > 0 && described ? descriptor->GetFilename(index - 1) : std::u16string();
    streams_.AddNamed(std::move(copy), std::move(name));
    result = true;
  }
  return result;
}

bool TFileContentsStreamClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  if (auto* data = dynamic_cast<TDataStreamDataFormat*>(&dest)) {
    data->Streams().Assign(streams_);
    return true;
  }
  return TClipboardFormat::AssignTo(dest);
}

bool TFileContentsDeferredClipboardFormat::Assign(TCustomDataFormat& source) {
  if (dynamic_cast<TDescribedFileStreamDataFormat*>(&source)) {
    dataRequested_ = true;
    return true;
  }
  return TClipboardFormat::Assign(source);
}

bool TFileContentsDeferredClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  if (dynamic_cast<TDescribedFileStreamDataFormat*>(&dest)) return true;
  return TClipboardFormat::AssignTo(dest);
}

IStreamPtr TFileContentsDeferredClipboardFormat::GetStream(IDataObject& dataObject, std::int32_t index) {
  TFormatEtc request{FileContentsClipboardFormatId(), nullptr, DVASPECT_CONTENT, index, TYMED_HGLOBAL | TYMED_ISTREAM};
  TStgMedium medium;
  if (dataObject.GetData(request, medium) != S_OK) return nullptr;
  if (medium.tymed == TYMED_HGLOBAL) return std::make_shared<TMemoryStream>(std::move(medium.hGlobal));
  if (medium.tymed == TYMED_ISTREAM) return medium.stream;
  return nullptr;
}

bool TFileContentsDeferredClipboardFormat::DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) {
  std::int32_t index = formatEtcIn.lindex == -1 ? 0 : formatEtcIn.lindex;
  if (index < 0 || !(formatEtcIn.tymed & formatEtc_.tymed) || !OnGetStream) return false;
  IStreamPtr stream = OnGetStream(index);
  if (!stream) return false;
  if (formatEtcIn.tymed & TYMED_ISTREAM) {
    medium.stream = std::move(stream);
    medium.tymed = TYMED_ISTREAM;
    return true;
  }
  std::uint64_t size = 0;
  if (!stream->Stat(size) || !stream->Seek(0, IStream::TOrigin::Begin)) return false;
  std::vector<std::byte> block(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  while (filled < block.size()) {
    std::size_t got = 0;
    if (!stream->Read(std::span(block).subspan(filled), got) || got == 0) return false;
    filled += got;
  }
  medium.hGlobal = std::move(block);
  medium.tymed = TYMED_HGLOBAL;
  return true;
}

std::u16string TFileDescriptorToFilenameStrings::Get(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return ReadWideName(std::span(descriptors_.Items(static_cast<std::size_t>(index)))
                          .subspan(FileDescriptorFixedSize, 2 * FileDescriptorNameChars));
}

void TFileDescriptorToFilenameStrings::Put(std::int32_t index, const std::u16string& value) {
  if (index < 0 || index >= GetCount()) IndexError(index);
  WriteWideName(std::span(descriptors_.Items(static_cast<std::size_t>(index)))
                    .subspan(FileDescriptorFixedSize, 2 * FileDescriptorNameChars),
                value);
}

void TFileDescriptorToFilenameStrings::Insert(std::int32_t index, const std::u16string& value) {
  if (index != GetCount()) return;
  std::vector<std::byte> descriptor(FileDescriptorWSize);
  WriteWideName(std::span(descriptor).subspan(FileDescriptorFixedSize), value);
  descriptors_.Add(std::move(descriptor));
}

void TFileDescriptorToFilenameStrings::Delete(std::int32_t index) {
  if (index < 0 || index >= GetCount()) IndexError(index);
  descriptors_.Delete(static_cast<std::size_t>(index));
  if (static_cast<std::size_t>(index) < objects_.size()) objects_.erase(objects_.begin() + index);
}

void TFileDescriptorToFilenameStrings::Clear() {
  descriptors_.Clear();
  objects_.clear();
}

void* TFileDescriptorToFilenameStrings::GetObject(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return static_cast<std::size_t>(index) < objects_.size() ? objects_[static_cast<std::size_t>(index)] : nullptr;
}

void TFileDescriptorToFilenameStrings::PutObject(std::int32_t index, void* object) {
  if (index < 0 || index >= GetCount()) IndexError(index);
  if (objects_.size() <= static_cast<std::size_t>(index)) objects_.resize(static_cast<std::size_t>(index) + 1);
  objects_[static_cast<std::size_t>(index)] = object;
}

TDescribedFileStreamDataFormat::TDescribedFileStreamDataFormat(TDragDropComponent* owner)
    : TCustomDataFormat(owner) {
  const TClipboardFormats& formats = CompatibleFormats();
  fileContents_ = static_cast<TFileContentsDeferredClipboardFormat*>(
      formats.FindFormat(TFileContentsDeferredClipboardFormat::Class));
  ansiDescriptor_ = static_cast<TAnsiFileGroupDescriptorClipboardFormat*>(
      formats.FindFormat(TAnsiFileGroupDescriptorClipboardFormat::Class));
  unicodeDescriptor_ = static_cast<TUnicodeFileGroupDescriptorClipboardFormat*>(
      formats.FindFormat(TUnicodeFileGroupDescriptorClipboardFormat::Class));
}

std::span<std::byte> TDescribedFileStreamDataFormat::GetFileDescriptor(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fileDescriptors_.Count()) return {};
  return fileDescriptors_.Items(static_cast<std::size_t>(index));
}

TOnGetStreamEvent TDescribedFileStreamDataFormat::OnGetStream() const {
  return fileContents_ ? fileContents_->OnGetStream : TOnGetStreamEvent();
}

void TDescribedFileStreamDataFormat::SetOnGetStream(TOnGetStreamEvent handler) {
  if (fileContents_) fileContents_->OnGetStream = std::move(handler);
}

void TDescribedFileStreamDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TFileContentsDeferredClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TAnsiFileGroupDescriptorClipboardFormat::Class, 1, ccBoth);
  RegisterCompatibleFormat(Class, TUnicodeFileGroupDescriptorClipboardFormat::Class, 0, ccBoth);
}

void TDescribedFileStreamDataFormat::Clear() {
  Changing();
  fileNames_.Clear();
  hasContents_ = false;
}

bool TDescribedFileStreamDataFormat::HasData() const {
  return fileDescriptors_.Count() > 0 && (hasContents_ || (fileContents_ && fileContents_->OnGetStream));
}

bool TDescribedFileStreamDataFormat::Assign(TClipboardFormat& source) {
  if (auto* ansi = dynamic_cast<TAnsiFileGroupDescriptorClipboardFormat*>(&source)) {
    fileNames_.Clear();
    for (std::uint32_t i = 0; i < ansi->Count(); ++i) {
      auto entry = ansi->FileDescriptor(i);
      std::vector<std::byte> wide(FileDescriptorWSize);
      std::memcpy(wide.data(), entry.data(), FileDescriptorFixedSize);
      WriteWideName(std::span(wide).subspan(FileDescriptorFixedSize), ansi->GetFilename(i));
      fileDescriptors_.Add(std::move(wide));
    }
    return true;
  }
  if (auto* unicode = dynamic_cast<TUnicodeFileGroupDescriptorClipboardFormat*>(&source)) {
    fileNames_.Clear();
    for (std::uint32_t i = 0; i < unicode->Count(); ++i) {
      auto entry = unicode->FileDescriptor(i);
      fileDescriptors_.Add(std::vector<std::byte>(entry.begin(), entry.end()));
    }
    return true;
  }
  if (auto* contents = dynamic_cast<TFileContentsDeferredClipboardFormat*>(&source)) {
    hasContents_ = contents->HasData();
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

bool TDescribedFileStreamDataFormat::AssignTo(TClipboardFormat& dest) {
  auto* descriptor = dynamic_cast<TFileGroupDescriptorCustomClipboardFormat*>(&dest);
  if (descriptor) {
    if (fileDescriptors_.Count() == 0) return false;
    descriptor->SetCount(static_cast<std::uint32_t>(fileDescriptors_.Count()));
    for (std::size_t i = 0; i < fileDescriptors_.Count(); ++i) {
      std::memcpy(descriptor->FileDescriptor(static_cast<std::int64_t>(i)).data(), fileDescriptors_.Items(i).data(),
                  FileDescriptorFixedSize);
      descriptor->SetFilename(static_cast<std::int64_t>(i), fileNames_.Get(static_cast<std::int32_t>(i)));
    }
    return true;
  }
  if (auto* contents = dynamic_cast<TFileContentsDeferredClipboardFormat*>(&dest)) return contents->Assign(*this);
  return TCustomDataFormat::AssignTo(dest);
}

}  // namespace veltrum::dragdrop
