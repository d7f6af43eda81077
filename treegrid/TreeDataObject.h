// TGTDataObject: the data object a tree hands to the clipboard and to drags. It offers
// the formats the tree allows, renders the tree's own formats through the tree
// (RenderDataFormat), keeps data others store into it, and tells advise sinks about
// such changes. TEnumFormatEtc lists its formats.
//
// The object may outlive its tree (the clipboard holds it): it watches the tree and
// answers E_FAIL once the tree is gone.
#pragma once

#include "dragdrop/DataObject.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace veltrum::grid {

class TBaseGridTree;

inline constexpr dragdrop::HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
inline constexpr dragdrop::HRESULT OLE_S_USEREG = 0x00040000;
inline constexpr dragdrop::HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<dragdrop::HRESULT>(0x80040003);
inline constexpr dragdrop::HRESULT DV_E_LINDEX = static_cast<dragdrop::HRESULT>(0x80040068);
inline constexpr dragdrop::HRESULT DV_E_DVASPECT = static_cast<dragdrop::HRESULT>(0x8004006B);

class TEnumFormatEtc {
 public:
  TEnumFormatEtc(TBaseGridTree* Tree, std::vector<dragdrop::TFormatEtc> AFormatEtcArray)
      : FTree(Tree), FFormatEtcArray(std::move(AFormatEtcArray)) {}
  // Up to celt entries from the current one; S_OK when all celt were there.
  dragdrop::HRESULT Next(std::uint32_t celt, std::vector<dragdrop::TFormatEtc>& elt, std::uint32_t* pceltFetched);
  dragdrop::HRESULT Skip(std::uint32_t celt);
  dragdrop::HRESULT Reset();
  dragdrop::HRESULT Clone(std::unique_ptr<TEnumFormatEtc>& Enum) const;
  TBaseGridTree* Tree() const { return FTree; }

 private:
  TBaseGridTree* FTree;
  std::vector<dragdrop::TFormatEtc> FFormatEtcArray;
  std::int32_t FCurrentIndex = 0;
};

class TGTDataObject : public dragdrop::IDataObject {
 public:
  using TAdviseSink = std::function<void(TGTDataObject& Source)>;

  TGTDataObject(TBaseGridTree* AOwner, bool ForClipboard);
  ~TGTDataObject() override;
  TGTDataObject(const TGTDataObject&) = delete;
  TGTDataObject& operator=(const TGTDataObject&) = delete;

  dragdrop::HRESULT QueryGetData(const dragdrop::TFormatEtc& FormatEtc) override;
  dragdrop::HRESULT GetData(const dragdrop::TFormatEtc& FormatEtcIn, dragdrop::TStgMedium& Medium) override;
  dragdrop::HRESULT SetData(const dragdrop::TFormatEtc& FormatEtc, dragdrop::TStgMedium& Medium,
                            bool DoRelease) override;
  // The formats for getting; any other direction answers OLE_S_USEREG with none.
  dragdrop::HRESULT EnumFormatEtc(dragdrop::TDataDirectionFlag Direction,
                                  std::vector<dragdrop::TFormatEtc>& Formats) override;
  dragdrop::HRESULT EnumFormatEtc(dragdrop::TDataDirectionFlag Direction, std::unique_ptr<TEnumFormatEtc>& Enum);
  dragdrop::HRESULT GetDataHere(const dragdrop::TFormatEtc&, dragdrop::TStgMedium&) { return dragdrop::E_NOTIMPL; }
  dragdrop::HRESULT GetCanonicalFormatEtc(const dragdrop::TFormatEtc&, dragdrop::TFormatEtc&) {
    return DATA_S_SAMEFORMATETC;
  }
  dragdrop::HRESULT DAdvise(const dragdrop::TFormatEtc& FormatEtc, std::uint32_t advf, TAdviseSink AdvSink,
                            std::uint32_t& dwConnection);
  dragdrop::HRESULT DUnadvise(std::uint32_t dwConnection);
  // The connections of the advise holder; OLE_E_ADVISENOTSUPPORTED before the first DAdvise.
  dragdrop::HRESULT EnumDAdvise(std::vector<std::uint32_t>& Connections) const;

  TBaseGridTree* Owner() const { return FOwner; }
  bool ForClipboard() const { return FForClipboard; }

 private:
  struct TStoredMedium {
    std::uint16_t Format;
    dragdrop::TStgMedium Medium;
  };
  struct TAdviseConnection {
    std::uint32_t Id;
    dragdrop::TFormatEtc Format;
    std::uint32_t advf;
    TAdviseSink Sink;
  };
  struct TAdviseHolder {
    std::vector<TAdviseConnection> Connections;
    std::uint32_t NextId = 1;
  };
  dragdrop::HRESULT ReferenceBlock(dragdrop::TStgMedium& Medium) const;
  int FindMatching(const dragdrop::TFormatEtc& FormatEtc) const;
  TStoredMedium* StoredOf(std::uint16_t Format);

  QPointer<TBaseGridTree> FOwner;
  bool FForClipboard;
  std::vector<dragdrop::TFormatEtc> FFormatEtcArray;
  std::vector<TStoredMedium> FInternalStgMediumArray;
  std::unique_ptr<TAdviseHolder> FAdviseHolder;
};

// Two descriptions match when format, target device, aspect and index are equal and
// the medium sets share a bit.
bool FormatEtcMatches(const dragdrop::TFormatEtc& A, const dragdrop::TFormatEtc& B);

}  // namespace veltrum::grid
