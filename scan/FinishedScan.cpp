#include "scan/FinishedScan.h"

#include <utility>

#include "scan/RecordCounts.h"

namespace veltrum::scan {

TFinishedScan::TFinishedScan(std::unique_ptr<TNTFS_FILES> engine)
    : owned_(engine ? std::move(engine) : std::make_unique<TNTFS_FILES>()), engine_(owned_.get()) {}

TFinishedScan::TFinishedScan(TNTFS_FILES& engine) : engine_(&engine) {}

TFinishedScan::~TFinishedScan() = default;

PMFT_RECORD TFinishedScan::Root() const { return Records().empty() ? nullptr : Records().front(); }

std::uint64_t TFinishedScan::AllocatedTotal() const {
  const PMFT_RECORD root = Root();
  return root != nullptr ? SubtreeTotal(*root, true) : 0;
}

void TFinishedScan::RecalculateTotals() { engine_->CalculateDirSizes(true, false); }

}  // namespace veltrum::scan
