// Web links, HTML and mail: the "UniformResourceLocator", "HTML Format" and
// "Internet Message (rfc822/rfc1522)" formats, the URL and HTML data formats, the
// internet-shortcut text codec and the HTML clipboard fragment codec.
//
// Mail messages held as structured storages went through a messaging library that has
// no counterpart here: the storage data formats exist, but storages never arrive and
// opening a message raises "not supported".
#pragma once

#include "dragdrop/DataFormat.h"
#include "dragdrop/FileDescriptorFormats.h"
#include "dragdrop/SimpleClipboardFormat.h"
#include "dragdrop/TextFormats.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace veltrum::dragdrop {

// "[InternetShortcut]" then, before any other section line, "URL=..."; none otherwise.
std::optional<std::string> ReadShortcutTextURL(std::string_view text);
// The same over the stream's bytes from its position to its end; none when a read fails
// or the stream holds more than a shortcut ever does (1 MiB).
std::optional<std::string> ReadShortcutURL(IStream& stream);
// Reads a .url file (a regular file only), named by its path in bytes.
std::optional<std::string> ReadShortcutFileURL(const std::string& path);
std::string ShortcutNameFromURL(std::string_view url);
bool ContainsHTMLTag(std::u16string_view text);
std::string WrapHTMLFragment(std::u16string_view text);

enum class THTMLFragmentKeys { Fragment, Document };
// The part of the HTML clipboard text between the pair's offsets; offsets past the text
// are clamped to its end.
std::u16string CutHTMLFragment(std::string_view text, THTMLFragmentKeys keys);

class TAnsiURLClipboardFormat : public TCustomAnsiTextClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  const std::string& URL() const { return data_; }
  void SetURL(std::string value) { data_ = std::move(value); }
};

class THTMLClipboardFormat : public TCustomStringListClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  bool HasData() const override;
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  static void RegisterMappings();
  TUnicodeStrings& HTML() { return lines_; }
};

class TRFC822ClipboardFormat : public TCustomStringListClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  bool Assign(TCustomDataFormat& source) override;
  bool AssignTo(TCustomDataFormat& dest) override;
  static void RegisterMappings();
  TUnicodeStrings& Text() { return lines_; }
};

class TURLDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override;
  bool HasData() const override { return !url_.empty() || !title_.empty(); }
  bool NeedsData() const override { return url_.empty() || title_.empty(); }
  static void RegisterMappings();
  const std::string& URL() const { return url_; }
  const std::u16string& Title() const { return title_; }
  void SetURL(std::string value) { Changing(); url_ = std::move(value); }
  void SetTitle(std::u16string value) { Changing(); title_ = std::move(value); }

 private:
  bool AssignShortcutFile(const std::u16string& fileName);
  bool AssignTitleFromDescriptor(TFileGroupDescriptorCustomClipboardFormat& descriptor);
  std::string url_;
  std::u16string title_;
};

class THTMLDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  void Clear() override { Changing(); html_.Clear(); }
  bool HasData() const override { return html_.Count() > 0; }
  static void RegisterMappings();
  TUnicodeStrings& HTML() { return html_; }

 private:
  TUnicodeStringList html_;
};

// Structured storages never arrive on this platform, so the list stays empty.
class TStorageDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;
  void Clear() override { Changing(); }
  bool HasData() const override { return false; }
};

class TOutlookDataFormat : public TStorageDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TStorageDataFormat::TStorageDataFormat;
  static void RegisterMappings();
  // The messaging library has no counterpart here: raises.
  [[noreturn]] void GetMessage(std::int32_t index);
};

}  // namespace veltrum::dragdrop
