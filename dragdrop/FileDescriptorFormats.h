// Virtual files: the file group descriptors that name dragged files which do not exist
// on disk, the "FileContents" formats that deliver their bytes, and the data format
// that combines them.
//
// A descriptor block: cItems (32 bits), then cItems entries of 332 bytes (8-bit names)
// or 592 bytes (UTF-16 names): 72 fixed bytes copied as they are, then a 260-character
// name field. A block shorter than its own cItems announces is refused. Storage media
// have no meaning here: the storage variant never receives anything.
#pragma once

#include "dragdrop/Containers.h"
#include "dragdrop/DataFormat.h"
#include "dragdrop/FeedbackFormats.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <functional>

namespace veltrum::dragdrop {

inline constexpr std::size_t FileDescriptorFixedSize = 72;
inline constexpr std::size_t FileDescriptorNameChars = 260;
inline constexpr std::size_t FileDescriptorASize = FileDescriptorFixedSize + FileDescriptorNameChars;      // 332
inline constexpr std::size_t FileDescriptorWSize = FileDescriptorFixedSize + 2 * FileDescriptorNameChars;  // 592

class TFileGroupDescriptorCustomClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { buffer_.clear(); }
  bool HasData() const override { return Count() > 0; }
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override;

  std::uint32_t Count() const { return buffer_.size() >= 4 ? ReadLE32(buffer_, 0) : 0; }
  void SetCount(std::uint32_t count);
  // Raise "Filename index out of bounds (%d)" outside 0..Count-1.
  virtual std::u16string GetFilename(std::int64_t index) const = 0;
  virtual void SetFilename(std::int64_t index, std::u16string_view value) = 0;
  // A copy of a whole block, its size taken from its cItems; a shorter block is not taken.
  void CopyFrom(std::span<const std::byte> block);
  std::span<const std::byte> FileGroupDescriptor() const { return buffer_; }
  std::span<std::byte> FileDescriptor(std::int64_t index);
  virtual std::size_t EntrySize() const = 0;
  std::uint64_t GetBufferSize(std::uint64_t count) const { return count * EntrySize() + 4; }

 protected:
  void CheckIndex(std::int64_t index) const;
  std::vector<std::byte> buffer_;
};

class TAnsiFileGroupDescriptorClipboardFormat : public TFileGroupDescriptorCustomClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  std::size_t EntrySize() const override { return FileDescriptorASize; }
  // The name as the block holds it (8-bit); GetFilename and SetFilename convert.
  std::string GetAnsiFilename(std::int64_t index) const;
  void SetAnsiFilename(std::int64_t index, std::string_view value);  // at most 259 bytes kept
  std::u16string GetFilename(std::int64_t index) const override;
  void SetFilename(std::int64_t index, std::u16string_view value) override;
};

class TUnicodeFileGroupDescriptorClipboardFormat : public TFileGroupDescriptorCustomClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  std::size_t EntrySize() const override { return FileDescriptorWSize; }
  std::u16string GetUnicodeFilename(std::int64_t index) const;
  void SetUnicodeFilename(std::int64_t index, std::u16string_view value);  // at most 259 units kept
  std::u16string GetFilename(std::int64_t index) const override { return GetUnicodeFilename(index); }
  void SetFilename(std::int64_t index, std::u16string_view value) override { SetUnicodeFilename(index, value); }
};

std::uint16_t FileContentsClipboardFormatId();

// "FileContents" of file 0 read as one 8-bit string.
class TFileContentsClipboardFormat : public TCustomAnsiStringClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TFileContentsClipboardFormat() { formatEtc_.lindex = 0; }
  std::uint16_t GetClipboardFormat() const override { return FileContentsClipboardFormatId(); }
  const std::string& Data() const { return data_; }
  // Beside the data object's SetData, not instead of it.
  using TCustomAnsiStringClipboardFormat::SetData;
  void SetData(std::string value) { data_ = std::move(value); }
};

// Every file's contents as a stream, named after its descriptor.
class TFileContentsStreamClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TFileContentsStreamClipboardFormat() : TClipboardFormat(TYMED_ISTREAM | TYMED_ISTORAGE) {}
  std::uint16_t GetClipboardFormat() const override { return FileContentsClipboardFormatId(); }
  bool GetData(IDataObject& dataObject) override;
  void Clear() override { streams_.Clear(); }
  bool HasData() const override { return streams_.Count() > 0; }
  bool AssignTo(TCustomDataFormat& dest) override;
  static void RegisterMappings();
  TStreamList& Streams() { return streams_; }

 private:
  TStreamList streams_;
};

// Contents fetched (or served) one file at a time, on request.
class TFileContentsDeferredClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TFileContentsDeferredClipboardFormat() : TClipboardFormat(TYMED_HGLOBAL | TYMED_ISTREAM) {}
  std::uint16_t GetClipboardFormat() const override { return FileContentsClipboardFormatId(); }
  void Clear() override { gotData_ = dataRequested_ = false; }
  bool HasData() const override { return gotData_ || dataRequested_; }
  bool GetData(IDataObject&) override {
    gotData_ = true;
    return true;
  }
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  // The contents of file index from the data object, as a stream; null on failure.
  static IStreamPtr GetStream(IDataObject& dataObject, std::int32_t index);
  std::function<IStreamPtr(std::int32_t index)> OnGetStream;  // serves DoSetData

 protected:
  bool DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium) override;

 private:
  bool gotData_ = false;
  bool dataRequested_ = false;
};

// Storage media have no counterpart here; this format never receives anything.
class TFileContentsStorageClipboardFormat : public TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TFileContentsStorageClipboardFormat() : TClipboardFormat(TYMED_ISTORAGE) {}
  std::uint16_t GetClipboardFormat() const override { return FileContentsClipboardFormatId(); }
  bool GetData(IDataObject&) override { return false; }
  void Clear() override {}
  bool HasData() const override { return false; }
};

// The names of 592-byte UTF-16 descriptors, each with an object of the caller's (not
// owned, null when none was put); only appending inserts. Descriptors may be appended to
// the list directly (they come without an object), but it is emptied and shortened only
// through this view, so no object outlives its descriptor.
class TFileDescriptorToFilenameStrings : public TUnicodeStrings {
 public:
  explicit TFileDescriptorToFilenameStrings(TMemoryList& descriptors) : descriptors_(descriptors) {}
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(descriptors_.Count()); }
  std::u16string Get(std::int32_t index) const override;
  void Put(std::int32_t index, const std::u16string& value) override;
  // An index other than Count is ignored without error.
  void Insert(std::int32_t index, const std::u16string& value) override;
  void Clear() override;
  void Delete(std::int32_t index) override;
  void* GetObject(std::int32_t index) const;
  void PutObject(std::int32_t index, void* object);

 private:
  TMemoryList& descriptors_;
  std::vector<void*> objects_;  // as many as were put, up to the descriptors' count
};

using TOnGetStreamEvent = std::function<IStreamPtr(std::int32_t index)>;

class TDescribedFileStreamDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  // Takes its three clipboard formats from its compatible formats (the owner's, else the
  // map's); one the list lacks stays null.
  explicit TDescribedFileStreamDataFormat(TDragDropComponent* owner);
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override;
  bool HasData() const override;
  bool NeedsData() const override { return fileDescriptors_.Count() == 0 || !hasContents_; }
  static void RegisterMappings();
  TMemoryList& FileDescriptors() { return fileDescriptors_; }
  // Descriptor index (592 bytes, UTF-16 name); empty outside the list.
  std::span<std::byte> GetFileDescriptor(std::int32_t index);
  TFileDescriptorToFilenameStrings& FileNames() { return fileNames_; }
  // Replaces the descriptors by one per name, each named so.
  void SetFileNames(const TUnicodeStrings& names) { fileNames_.Assign(names); }

  TFileContentsDeferredClipboardFormat* FileContentsClipboardFormat() const { return fileContents_; }
  TAnsiFileGroupDescriptorClipboardFormat* AnsiFileGroupDescriptorClipboardFormat() const { return ansiDescriptor_; }
  TUnicodeFileGroupDescriptorClipboardFormat* UnicodeFileGroupDescriptorClipboardFormat() const {
    return unicodeDescriptor_;
  }
  TUnicodeFileGroupDescriptorClipboardFormat* FileGroupDescriptorClipboardFormat() const { return unicodeDescriptor_; }
  // The handler of the on-demand contents format, which serves the requests with it;
  // without that format there is none to read or set.
  TOnGetStreamEvent OnGetStream() const;
  void SetOnGetStream(TOnGetStreamEvent handler);

 private:
  TMemoryList fileDescriptors_;
  TFileDescriptorToFilenameStrings fileNames_{fileDescriptors_};
  TFileContentsDeferredClipboardFormat* fileContents_ = nullptr;
  TAnsiFileGroupDescriptorClipboardFormat* ansiDescriptor_ = nullptr;
  TUnicodeFileGroupDescriptorClipboardFormat* unicodeDescriptor_ = nullptr;
  bool hasContents_ = false;
};

}  // namespace veltrum::dragdrop
