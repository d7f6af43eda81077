// Declarations of the data-object types for headers that only name them (in a
// signature, behind a pointer); the definitions are in dragdrop/DataObject.h.
#pragma once

#include <cstdint>
#include <memory>

namespace veltrum::dragdrop {

using HRESULT = std::int32_t;

struct TFormatEtc;
struct TStgMedium;
class IDataObject;
using IDataObjectPtr = std::shared_ptr<IDataObject>;

}  // namespace veltrum::dragdrop
