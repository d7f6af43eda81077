// A clipboard format: one format id of a data object, the media it can travel on, how
// its bytes are read from a data object and written back, and the decoded value.
//
// Each concrete class describes itself with a TClipboardFormatClass (name, parent,
// factory, direction), so the format map can say "this class or a descendant" and
// create instances for a data format's list of compatible formats.
#pragma once

#include "dragdrop/DataObject.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace veltrum::dragdrop {

class TClipboardFormat;
class TCustomDataFormat;

// Whether a clipboard format is read at a drop target or written into a source.
using TDataDirections = std::uint8_t;
inline constexpr TDataDirections ddRead = 1;
inline constexpr TDataDirections ddWrite = 2;

struct TClipboardFormatClass {
  const char* Name;
  const TClipboardFormatClass* Parent;
  std::unique_ptr<TClipboardFormat> (*Create)();  // null for an abstract class
  TDataDirections DataDirection;
  void (*RegisterMappings)();                     // null: registers nothing
  bool InheritsFrom(const TClipboardFormatClass& other) const {
    for (auto* c = this; c; c = c->Parent)
      if (c == &other) return true;
    return false;
  }
};

template <class T>
std::unique_ptr<TClipboardFormat> CreateClipboardFormat() {
  return std::make_unique<T>();
}

class TClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  virtual const TClipboardFormatClass& ClassType() const { return Class; }

  virtual ~TClipboardFormat() = default;
  TClipboardFormat(const TClipboardFormat&) = delete;
  TClipboardFormat& operator=(const TClipboardFormat&) = delete;

  TCustomDataFormat* DataFormat() const { return dataFormat_; }
  void SetDataFormat(TCustomDataFormat* value) { dataFormat_ = value; }
  // The format description; its id is the class's own unless one was set.
  TFormatEtc FormatEtc() const;

  std::uint16_t ClipboardFormat() const { return GetClipboardFormat(); }
  virtual std::uint16_t GetClipboardFormat() const;  // raises unless a class implements it
  virtual void SetClipboardFormat(std::uint16_t value);
  // The registered name of the format's id (at most 255 characters); empty for a
  // standard id.
  virtual QString GetClipboardFormatName() const;
  virtual void SetClipboardFormatName(const QString& value);  // read-only: raises

  virtual std::uint32_t GetValidMedia(IDataObject& dataObject);
  virtual bool HasValidFormats(IDataObject& dataObject);
  virtual bool AcceptFormat(const TFormatEtc& formatEtc) const;
  virtual bool GetData(IDataObject& dataObject);
  // Decodes the medium and releases it in every case.
  virtual bool GetDataFromMedium(IDataObject& dataObject, TStgMedium& medium);
  // Encodes into a medium and hands it to the data object, which then owns it.
  virtual bool SetData(IDataObject& dataObject, const TFormatEtc& formatEtcIn, TStgMedium& medium);
  bool SetDataToMedium(const TFormatEtc& formatEtcIn, TStgMedium& medium);

  // The conversion pair with a data format; false for a pair this class does not know.
  virtual bool Assign(TCustomDataFormat& source);
  virtual bool AssignTo(TCustomDataFormat& dest);
  virtual void Clear() = 0;
  virtual bool HasData() const { return true; }

 protected:
  explicit TClipboardFormat(std::uint32_t tymed);  // CreateWithMedia
  explicit TClipboardFormat(const TFormatEtc& formatEtc) : formatEtc_(formatEtc) {}  // CreateFormatEtc

  virtual bool DoGetData(IDataObject& dataObject, const TStgMedium& medium);
  virtual bool DoSetData(const TFormatEtc& formatEtcIn, TStgMedium& medium);

  TFormatEtc formatEtc_;

 private:
  TCustomDataFormat* dataFormat_ = nullptr;
};

}  // namespace veltrum::dragdrop
