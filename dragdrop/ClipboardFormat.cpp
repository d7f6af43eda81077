// The clipboard format base: querying, fetching and writing one format of a data object.
#include "dragdrop/ClipboardFormat.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DataFormat.h"
#include "dragdrop/DragDropError.h"

namespace veltrum::dragdrop {

const TClipboardFormatClass TClipboardFormat::Class{"TClipboardFormat", nullptr, nullptr, ddRead, nullptr};

TClipboardFormat::TClipboardFormat(std::uint32_t tymed) { formatEtc_.tymed = tymed; }

TFormatEtc TClipboardFormat::FormatEtc() const {
  TFormatEtc result = formatEtc_;
  if (result.cfFormat == 0) result.cfFormat = GetClipboardFormat();
  return result;
}

std::uint16_t TClipboardFormat::GetClipboardFormat() const {
  if (formatEtc_.cfFormat) return formatEtc_.cfFormat;
  throw EDragDropError(std::string("Internal error: ") + ClassType().Name + ".GetClipboardFormat needs implementation");
}

void TClipboardFormat::SetClipboardFormat(std::uint16_t value) { formatEtc_.cfFormat = value; }

QString TClipboardFormat::GetClipboardFormatName() const {
  // Only a registered format has a name of its own; the standard ids have none.
  const std::uint16_t id = GetClipboardFormat();
  return id >= FirstRegisteredFormat ? dragdrop::GetClipboardFormatName(id).left(255) : QString();
}

void TClipboardFormat::SetClipboardFormatName(const QString&) {
  throw EDragDropError(std::string(ClassType().Name) + ".ClipboardFormat is read-only");
}

std::uint32_t TClipboardFormat::GetValidMedia(IDataObject& dataObject) {
  TFormatEtc query = FormatEtc();
  std::uint32_t valid = 0;
  for (std::uint32_t type = 1; type != 0 && type <= formatEtc_.tymed; type <<= 1) {
    if (!(formatEtc_.tymed & type)) continue;
    query.tymed = type;
    if (dataObject.QueryGetData(query) == S_OK) valid |= type;
  }
  return valid;
}

bool TClipboardFormat::HasValidFormats(IDataObject& dataObject) {
  TFormatEtc query = FormatEtc();
  for (std::uint32_t type = 1; type != 0 && type <= formatEtc_.tymed; type <<= 1) {
    if (!(formatEtc_.tymed & type)) continue;
    query.tymed = type;
    if (dataObject.QueryGetData(query) == S_OK) return true;
  }
  return false;
}

bool TClipboardFormat::AcceptFormat(const TFormatEtc& formatEtc) const {
  return formatEtc.cfFormat == GetClipboardFormat() && formatEtc.ptd == nullptr &&
         formatEtc.dwAspect == formatEtc_.dwAspect && (formatEtc.tymed & formatEtc_.tymed) != 0;
}

bool TClipboardFormat::GetData(IDataObject& dataObject) {
  Clear();
  TStgMedium medium;
  TFormatEtc request = FormatEtc();
  request.tymed = GetValidMedia(dataObject);
  if (dataObject.GetData(request, medium) != S_OK) return false;
  return GetDataFromMedium(dataObject, medium);
}

bool TClipboardFormat::GetDataFromMedium(IDataObject& dataObject, TStgMedium& medium) {
  struct ReleaseOnExit {
    TStgMedium& Medium;
    ~ReleaseOnExit() { Medium.Release(); }
  } release{medium};
  Clear();
  if (!(medium.tymed & formatEtc_.tymed)) return false;
  return DoGetData(dataObject, medium);
}

bool TClipboardFormat::SetDataToMedium(const TFormatEtc& formatEtcIn, TStgMedium& medium) {
  medium.Release();
  if (formatEtcIn.cfFormat != GetClipboardFormat() || formatEtcIn.dwAspect != formatEtc_.dwAspect ||
      !(formatEtcIn.tymed & formatEtc_.tymed))
    return false;
  return DoSetData(formatEtcIn, medium);
}

bool TClipboardFormat::SetData(IDataObject& dataObject, const TFormatEtc& formatEtcIn, TStgMedium& medium) {
  bool ok = SetDataToMedium(formatEtcIn, medium) && dataObject.SetData(FormatEtc(), medium, true) == S_OK;
  if (!ok) medium.Release();
  return ok;
}

bool TClipboardFormat::Assign(TCustomDataFormat&) { return false; }
bool TClipboardFormat::AssignTo(TCustomDataFormat&) { return false; }
bool TClipboardFormat::DoGetData(IDataObject&, const TStgMedium&) { return false; }
bool TClipboardFormat::DoSetData(const TFormatEtc&, TStgMedium&) { return false; }

}  // namespace veltrum::dragdrop
