// The data-object interface every drop goes through: a source offers formats
// (QueryGetData, EnumFormatEtc), hands out their data as an owned medium (GetData)
// and takes feedback written back to it (SetData with ownership).
//
// Media on this platform: an owned memory block (the stand-in for global memory) or a
// stream. Storages, GDI objects and metafile handles have no meaning here: their medium
// types keep their numbers so formats can name them, but a medium never carries one,
// and the formats that need them refuse with "unsupported medium".
//
// A data object is shared between the UI thread and the transfer thread
// (std::shared_ptr); only one of them uses it at a time.
#pragma once

#include "dragdrop/DataObjectFwd.h"
#include "dragdrop/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace veltrum::dragdrop {

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
inline constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);
inline constexpr HRESULT DV_E_CLIPFORMAT = static_cast<HRESULT>(0x8004006A);
// A window that a drop registration holds already.
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);

// Medium types, a bit set.
inline constexpr std::uint32_t TYMED_NULL = 0;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t TYMED_FILE = 2;
inline constexpr std::uint32_t TYMED_ISTREAM = 4;
inline constexpr std::uint32_t TYMED_ISTORAGE = 8;
inline constexpr std::uint32_t TYMED_GDI = 16;
inline constexpr std::uint32_t TYMED_MFPICT = 32;
inline constexpr std::uint32_t TYMED_ENHMF = 64;
inline constexpr std::uint32_t TYMED_ALL = 0xFFFFFFFF;

inline constexpr std::uint32_t DVASPECT_CONTENT = 1;

struct TFormatEtc {
  std::uint16_t cfFormat = 0;
  const void* ptd = nullptr;  // target device: always none here
  std::uint32_t dwAspect = DVASPECT_CONTENT;
  std::int32_t lindex = -1;
  std::uint32_t tymed = TYMED_HGLOBAL;
  friend bool operator==(const TFormatEtc&, const TFormatEtc&) = default;
};

// One medium, owned by whoever holds it; releasing is destruction (or Release()).
struct TStgMedium {
  std::uint32_t tymed = TYMED_NULL;
  std::vector<std::byte> hGlobal;  // TYMED_HGLOBAL: the whole block
  IStreamPtr stream;               // TYMED_ISTREAM
  void Release() {
    tymed = TYMED_NULL;
    hGlobal.clear();
    hGlobal.shrink_to_fit();
    stream.reset();
  }
};

enum class TDataDirectionFlag { Get, Set };

// The optional asynchronous capability of a source: when it answers GetAsyncMode true
// and StartOperation succeeds, the target fetches on a worker thread and reports the
// outcome through EndOperation.
class IAsyncOperation {
 public:
  virtual ~IAsyncOperation() = default;
  virtual HRESULT GetAsyncMode(bool& isAsync) = 0;
  virtual HRESULT StartOperation() = 0;
  virtual HRESULT EndOperation(HRESULT result, std::uint32_t effects) = 0;
};

class IDataObject {
 public:
  virtual ~IDataObject() = default;
  virtual HRESULT QueryGetData(const TFormatEtc& format) = 0;
  // On S_OK the medium holds the data, owned by the caller.
  virtual HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) = 0;
  // With release true the data object takes the medium over.
  virtual HRESULT SetData(const TFormatEtc& format, TStgMedium& medium, bool release) = 0;
  virtual HRESULT EnumFormatEtc(TDataDirectionFlag direction, std::vector<TFormatEtc>& formats) = 0;
  // Null when the source does not work asynchronously.
  virtual std::shared_ptr<IAsyncOperation> AsyncOperation() { return nullptr; }
};

}  // namespace veltrum::dragdrop
