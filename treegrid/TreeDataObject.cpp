// The tree's data object and its format enumerator.
#include "treegrid/TreeDataObject.h"
#include "treegrid/BaseGridTree.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace veltrum::grid {

using namespace dragdrop;

bool FormatEtcMatches(const dragdrop::TFormatEtc& A, const dragdrop::TFormatEtc& B) {
  return A.cfFormat == B.cfFormat && A.ptd == B.ptd && A.dwAspect == B.dwAspect && A.lindex == B.lindex &&
         (A.tymed & B.tymed) != 0;
}

// ---- Enumerator -------------------------------------------------------------------------

HRESULT TEnumFormatEtc::Next(std::uint32_t celt, std::vector<dragdrop::TFormatEtc>& elt, std::uint32_t* pceltFetched) {
  const auto left = static_cast<std::uint32_t>(FFormatEtcArray.size() - static_cast<std::size_t>(FCurrentIndex));
  const std::uint32_t n = std::min(celt, left);
  elt.assign(FFormatEtcArray.begin() + FCurrentIndex, FFormatEtcArray.begin() + FCurrentIndex + n);
  FCurrentIndex += static_cast<std::int32_t>(n);
  if (pceltFetched) *pceltFetched = n;
  return n == celt ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(std::uint32_t celt) {
  const auto left = static_cast<std::uint32_t>(FFormatEtcArray.size() - static_cast<std::size_t>(FCurrentIndex));
  if (left >= celt) {
    FCurrentIndex += static_cast<std::int32_t>(celt);
    return S_OK;
  }
  FCurrentIndex = static_cast<std::int32_t>(FFormatEtcArray.size());
  return S_FALSE;
}

HRESULT TEnumFormatEtc::Reset() {
  FCurrentIndex = 0;
  return S_OK;
}

HRESULT TEnumFormatEtc::Clone(std::unique_ptr<TEnumFormatEtc>& Enum) const {
  try {
    // A clone belongs to no tree.
    Enum = std::make_unique<TEnumFormatEtc>(nullptr, FFormatEtcArray);
    Enum->FCurrentIndex = FCurrentIndex;
    return S_OK;
  } catch (...) {
    Enum.reset();
    return E_FAIL;
  }
}

// ---- Data object --------------------------------------------------------------------------

TGTDataObject::TGTDataObject(TBaseGridTree* AOwner, bool ForClipboard) : FOwner(AOwner), FForClipboard(ForClipboard) {
  grid::TFormatEtcArray formats;
  if (AOwner) AOwner->CollectClipboardFormats(formats);
  for (const auto& f : formats) FFormatEtcArray.push_back({f.cfFormat, f.ptd, f.dwAspect, f.lindex, f.tymed});
}

TGTDataObject::~TGTDataObject() {
  if (FForClipboard && FOwner && !FOwner->IsDestroying() && !(FOwner->TreeStates() & tsClipboardFlushing))
    FOwner->CancelCutOrCopy();
}

HRESULT TGTDataObject::EnumFormatEtc(TDataDirectionFlag Direction, std::vector<dragdrop::TFormatEtc>& Formats) {
  Formats.clear();
  if (Direction != TDataDirectionFlag::Get) return OLE_S_USEREG;
  Formats = FFormatEtcArray;
  return S_OK;
}

HRESULT TGTDataObject::EnumFormatEtc(TDataDirectionFlag Direction, std::unique_ptr<TEnumFormatEtc>& Enum) {
  Enum.reset();
  if (Direction != TDataDirectionFlag::Get) return OLE_S_USEREG;
  Enum = std::make_unique<TEnumFormatEtc>(FOwner.data(), FFormatEtcArray);
  return S_OK;
}

HRESULT TGTDataObject::QueryGetData(const dragdrop::TFormatEtc& FormatEtc) {
  HRESULT result = DV_E_FORMATETC;
  for (const dragdrop::TFormatEtc& offered : FFormatEtcArray) {
    if (offered.cfFormat != FormatEtc.cfFormat) continue;
    result = DV_E_TYMED;
    if (!(offered.tymed & FormatEtc.tymed)) continue;
    result = DV_E_DVASPECT;
    if (offered.dwAspect != FormatEtc.dwAspect) continue;
    if (offered.lindex == FormatEtc.lindex) return S_OK;
    result = DV_E_LINDEX;
  }
  return result;
}

int TGTDataObject::FindMatching(const dragdrop::TFormatEtc& FormatEtc) const {
  for (std::size_t i = 0; i < FFormatEtcArray.size(); ++i)
    if (FormatEtcMatches(FFormatEtcArray[i], FormatEtc)) return static_cast<int>(i);
  return -1;
}

TGTDataObject::TStoredMedium* TGTDataObject::StoredOf(std::uint16_t Format) {
  for (auto& stored : FInternalStgMediumArray)
    if (stored.Format == Format) return &stored;
  return nullptr;
}

HRESULT TGTDataObject::ReferenceBlock(TStgMedium& Medium) const {
  // Process id, four zero bytes, the tree: lets a drop target of this process find the
  // source tree (and check that it still lives).
  std::vector<std::byte> block(16, std::byte{0});
  const auto processId = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
  const auto tree = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(FOwner.data()));
  std::memcpy(block.data(), &processId, 4);
  std::memcpy(block.data() + 8, &tree, 8);
  Medium.Release();
  Medium.tymed = TYMED_HGLOBAL;
  Medium.hGlobal = std::move(block);
  return S_OK;
}

HRESULT TGTDataObject::GetData(const dragdrop::TFormatEtc& FormatEtcIn, TStgMedium& Medium) {
  try {
    if (!FOwner) {
      Medium.Release();
      return E_FAIL;
    }
    if (FormatEtcIn.cfFormat == TreeGlobals().TreeReferenceFormat) {
      if (FOwner->TreeStates() & tsClipboardFlushing) return E_FAIL;
      return ReferenceBlock(Medium);
    }
    HRESULT result = QueryGetData(FormatEtcIn);
    if (result != S_OK) return result;
    const dragdrop::TFormatEtc& decisive = FFormatEtcArray[static_cast<std::size_t>(FindMatching(FormatEtcIn))];
    if (TStoredMedium* stored = StoredOf(decisive.cfFormat); stored && stored->Medium.tymed != TYMED_NULL) {
      Medium.Release();
      Medium = stored->Medium;  // blocks are copied, streams shared
      return S_OK;
    }
    return FOwner->RenderDataFormat(FormatEtcIn, Medium, FForClipboard);
  } catch (...) {
    Medium.Release();
    return E_FAIL;
  }
}

HRESULT TGTDataObject::SetData(const dragdrop::TFormatEtc& FormatEtc, TStgMedium& Medium, bool DoRelease) {
  TStoredMedium* stored = nullptr;
  if (FindMatching(FormatEtc) < 0) {
    FFormatEtcArray.push_back(FormatEtc);
    FInternalStgMediumArray.push_back({FormatEtc.cfFormat, {}});
    stored = &FInternalStgMediumArray.back();
  } else {
    // A listed format without a stored entry yet gets one.
    stored = StoredOf(FormatEtc.cfFormat);
    if (!stored) {
      FInternalStgMediumArray.push_back({FormatEtc.cfFormat, {}});
      stored = &FInternalStgMediumArray.back();
    }
    stored->Medium.Release();
  }
  HRESULT result = S_OK;
  if (DoRelease) {
    stored->Medium = std::move(Medium);
    Medium.Release();
  } else if (Medium.tymed == TYMED_HGLOBAL || Medium.tymed == TYMED_ISTREAM) {
    stored->Medium = Medium;
  } else {
    result = DV_E_TYMED;
  }
  if (FAdviseHolder)
    for (auto& connection : FAdviseHolder->Connections)
      if (connection.Sink) connection.Sink(*this);
  return result;
}

HRESULT TGTDataObject::DAdvise(const dragdrop::TFormatEtc& FormatEtc, std::uint32_t advf, TAdviseSink AdvSink,
                               std::uint32_t& dwConnection) {
  if (!FAdviseHolder) FAdviseHolder = std::make_unique<TAdviseHolder>();
  dwConnection = FAdviseHolder->NextId++;
  FAdviseHolder->Connections.push_back({dwConnection, FormatEtc, advf, std::move(AdvSink)});
  return S_OK;
}

HRESULT TGTDataObject::DUnadvise(std::uint32_t dwConnection) {
  if (!FAdviseHolder) return E_NOTIMPL;
  auto& connections = FAdviseHolder->Connections;
  auto found = std::find_if(connections.begin(), connections.end(),
                            [&](const TAdviseConnection& c) { return c.Id == dwConnection; });
  if (found == connections.end()) return OLE_E_ADVISENOTSUPPORTED;
  connections.erase(found);
  return S_OK;
}

HRESULT TGTDataObject::EnumDAdvise(std::vector<std::uint32_t>& Connections) const {
  Connections.clear();
  if (!FAdviseHolder) return OLE_E_ADVISENOTSUPPORTED;
  for (const auto& c : FAdviseHolder->Connections) Connections.push_back(c.Id);
  return S_OK;
}

}  // namespace veltrum::grid
