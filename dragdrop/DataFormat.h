// Data formats (what an application reads: the dropped files, the text) and the
// process-wide map that says which clipboard format classes convert to which data
// format classes, in which direction and with which priority.
//
// A data format fills itself from its compatible clipboard formats, tried in map order
// (rising priority) while it still needs data; the conversion between the two levels
// is the double dispatch Assign / AssignTo. The map and the class registry are written
// once by RegisterAllFormats() and read afterwards without locks, also from the
// transfer thread.
#pragma once

#include "dragdrop/ClipboardFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace veltrum::dragdrop {

class TDragDropComponent;

struct TDataFormatClass {
  const char* Name;
  const TDataFormatClass* Parent;
  void (*RegisterMappings)();  // null: registers nothing
  bool InheritsFrom(const TDataFormatClass& other) const {
    for (auto* c = this; c; c = c->Parent)
      if (c == &other) return true;
    return false;
  }
};

using TConversionCapabilities = std::uint8_t;
inline constexpr TConversionCapabilities ccWriteToDataFormat = 1;   // fills the data format (target)
inline constexpr TConversionCapabilities ccReadFromDataFormat = 2;  // is filled from it (source)
inline constexpr TConversionCapabilities ccBoth = ccWriteToDataFormat | ccReadFromDataFormat;

enum class TDragDropTier { ddtSource, ddtTarget };
enum class TDataFormatDirection { dfdConsumer, dfdProvider };

// A data format's compatible clipboard formats; the owning list gives each the data
// format it belongs to.
class TClipboardFormats {
 public:
  explicit TClipboardFormats(TCustomDataFormat* dataFormat = nullptr, bool ownsObjects = true)
      : dataFormat_(dataFormat), ownsObjects_(ownsObjects) {}
  std::size_t Add(std::shared_ptr<TClipboardFormat> format);
  void Assign(const TClipboardFormats& source);  // shares the formats, owns none
  void Clear() { list_.clear(); }
  std::size_t Count() const { return list_.size(); }
  TClipboardFormat& Formats(std::size_t index) const { return *list_.at(index); }
  TClipboardFormat* FindFormat(const TClipboardFormatClass& formatClass) const;
  TClipboardFormat* FindFormat(std::uint16_t clipboardFormat) const;
  TClipboardFormat& GetFormat(const TClipboardFormatClass& formatClass) const;  // raises when absent
  TClipboardFormat& GetFormat(std::uint16_t clipboardFormat) const;
  TCustomDataFormat* DataFormat() const { return dataFormat_; }
  bool OwnsObjects() const { return ownsObjects_; }

 private:
  std::vector<std::shared_ptr<TClipboardFormat>> list_;
  TCustomDataFormat* dataFormat_;
  bool ownsObjects_;
};

class TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  virtual const TDataFormatClass& ClassType() const { return Class; }

  // Joins the owner's list of data formats (when there is an owner).
  explicit TCustomDataFormat(TDragDropComponent* owner);
  explicit TCustomDataFormat(TDataFormatDirection direction);
  virtual ~TCustomDataFormat();
  TCustomDataFormat(const TCustomDataFormat&) = delete;
  TCustomDataFormat& operator=(const TCustomDataFormat&) = delete;

  TDragDropComponent* Owner() const { return owner_; }
  // Built on first use: from the owner component, or from the map without one.
  TClipboardFormats& CompatibleFormats();

  std::function<void()> OnChanging;
  virtual void Changing();

  virtual void Clear() = 0;
  virtual bool Assign(TClipboardFormat& source) { return source.AssignTo(*this); }
  virtual bool AssignTo(TClipboardFormat& dest) { return dest.Assign(*this); }
  virtual bool GetData(IDataObject& dataObject);
  virtual bool HasData() const = 0;
  virtual bool NeedsData() const { return !HasData(); }
  virtual bool HasValidFormats(IDataObject& dataObject);
  virtual bool AcceptFormat(const TFormatEtc& formatEtc);

 private:
  TDragDropComponent* owner_ = nullptr;
  TDataFormatDirection direction_ = TDataFormatDirection::dfdConsumer;
  std::unique_ptr<TClipboardFormats> compatibleFormats_;
};

// A component's data formats, not owned by the list.
class TDataFormats {
 public:
  std::size_t Add(TCustomDataFormat* dataFormat);
  std::ptrdiff_t IndexOf(const TCustomDataFormat* dataFormat) const;
  void Remove(const TCustomDataFormat* dataFormat);
  std::size_t Count() const { return list_.size(); }
  TCustomDataFormat& Formats(std::size_t index) const { return *list_.at(index); }

 private:
  std::vector<TCustomDataFormat*> list_;
};

// The base of components that hold data formats (the drop targets).
class TDragDropComponent {
 public:
  virtual ~TDragDropComponent() = default;
  TDataFormats* DataFormats() const { return dataFormats_.get(); }
  virtual void GetCompatibleClipboardFormats(const TDataFormatClass& dataFormatClass, TClipboardFormats& formats);

 protected:
  std::unique_ptr<TDataFormats> dataFormats_;  // created by the descendants that hold formats
};

struct TDataFormatMapEntry {
  const TDataFormatClass* DataFormat;
  const TClipboardFormatClass* ClipboardFormat;
  std::int32_t Priority;
  TConversionCapabilities Capabilities;
};

class TDataFormatMap {
 public:
  static TDataFormatMap& Instance();

  // A pair registered again moves to the end with the union of the capabilities and is
  // sorted into place: a data format's entries stay together, by rising priority,
  // the later registration first among equals. Only a registration that can read
  // from the data format sets the priority.
  void Add(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat, std::int32_t priority,
           TConversionCapabilities capabilities);
  void Delete(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat);
  // The names the registrations use: the same as Add and Delete.
  void RegisterFormatMap(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat,
                         std::int32_t priority, TConversionCapabilities capabilities) {
    Add(dataFormat, clipboardFormat, priority, capabilities);
  }
  void UnregisterFormatMap(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat) {
    Delete(dataFormat, clipboardFormat);
  }
  void DeleteByClipboardFormat(const TClipboardFormatClass& clipboardFormat);
  void DeleteByDataFormat(const TDataFormatClass& dataFormat);
  bool CanMap(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat) const;
  // New instances of every clipboard format the data format can use at this tier.
  void GetClipboardFormats(const TDataFormatClass& dataFormat, TClipboardFormats& formats, TDragDropTier tier) const;
  const std::vector<TDataFormatMapEntry>& Entries() const { return list_; }

 private:
  std::ptrdiff_t FindMatch(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat) const;
  void SortLastIntoPlace();
  std::vector<TDataFormatMapEntry> list_;
};

class TDataFormatClasses {
 public:
  static TDataFormatClasses& Instance();
  std::size_t Add(const TDataFormatClass& dataFormat);
  void Remove(const TDataFormatClass& dataFormat);
  std::size_t Count() const { return list_.size(); }
  const TDataFormatClass& Formats(std::size_t index) const { return *list_.at(index); }

 private:
  std::vector<const TDataFormatClass*> list_;
};

// Registration, as the formats' start-up does it.
void RegisterDataFormat(const TDataFormatClass& dataFormat);
void UnregisterDataFormat(const TDataFormatClass& dataFormat);
void RegisterFormat(const TClipboardFormatClass& clipboardFormat);
void UnregisterClipboardFormat(const TClipboardFormatClass& clipboardFormat);
void RegisterCompatibleFormat(const TDataFormatClass& dataFormat, const TClipboardFormatClass& clipboardFormat,
                              std::int32_t priority, TConversionCapabilities capabilities = ccWriteToDataFormat);
void RegisterDataConversion(const TClipboardFormatClass& clipboardFormat, const TDataFormatClass& dataFormat,
                            std::int32_t priority = 2147483647,
                            TConversionCapabilities capabilities = ccWriteToDataFormat);

// Registers every data and clipboard format of the library, once per process, in the
// fixed order the formats' start-up gives; later calls do nothing.
void RegisterAllFormats();

// The end of the formats' life, when the process ends (the map's own static holder runs
// it, or a caller earlier): frees the map and the class registry. From then on
// registrations and unregistrations are ignored, and whatever still looks the map or the
// registry up (the destructor of another static object) gets a fresh, empty one, with a
// line in the debug log saying so.
void EndDragDropFormats();
bool DragDropShuttingDown();

// Copies count units and a terminating zero; returns dest.
char16_t* CopyWideChars(char16_t* dest, const char16_t* source, std::size_t count);
// The same from a string, never past its end: at most its size units.
char16_t* CopyWideString(char16_t* dest, std::u16string_view source, std::size_t count);
// Raises EDragDropError with the system's text for the thread's last error (errno).
[[noreturn]] void RaiseOSError();

}  // namespace veltrum::dragdrop
