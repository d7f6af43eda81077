// BeginUpdate on a store for the length of a scope; EndUpdate also when it raises.
#pragma once

#include "storage/VlAppStorage.h"

namespace veltrum::storage::detail {

class UpdateScope {
 public:
  explicit UpdateScope(TVlCustomAppStorage& store) : FStore(store) { FStore.BeginUpdate(); }
  ~UpdateScope() { FStore.EndUpdate(); }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  TVlCustomAppStorage& FStore;
};

}  // namespace veltrum::storage::detail
