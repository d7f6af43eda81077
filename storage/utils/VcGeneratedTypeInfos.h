// Type records built at run time, each held with a count of its users. Whoever builds
// one hands it over here and releases it once done with it; what is left is released
// at exit. Every record the program itself reads is made on first lookup and kept for
// the run (VcRTTI.h), so nothing in it builds one today: this is where such a record
// would be owned. Safe from any thread.
#pragma once

#include <memory>

#include "storage/utils/VcRTTI.h"

namespace veltrum::storage {

// Takes a record built at run time, held once; a record already held gains a user.
PTypeInfo AddGeneratedTypeInfo(std::unique_ptr<TTypeInfo> typeInfo);
PTypeInfo AddGeneratedTypeInfo(PTypeInfo typeInfo);
// One user less of the latest entry holding the record; with none left it goes, and a
// set's record releases its element type first. A record not held here is left alone.
void ReleaseGeneratedTypeInfo(PTypeInfo typeInfo);
// Releases the latest entry until none is left.
void ClearGeneratedTypeInfos();
// Whether the record is held here.
bool IsGeneratedTypeInfo(PTypeInfo typeInfo);

}  // namespace veltrum::storage
