// A synthetic scan of about a million records with a realistic fan-out: folders a few
// levels deep, most holding a handful of files and some holding hundreds, sizes spread
// over six orders of magnitude, thirty extensions. Deterministic for a given count.
#pragma once

#include <cstddef>

#include "scan/MftRecord.h"
#include "tests/mainwindow/treemap/RecordFixture.h"

namespace veltrum::bench {

// Builds into records and returns the root.
scan::PMFT_RECORD BuildSyntheticScan(mainwindow::treemap::testing::RecordFixture& records, std::size_t count);

}  // namespace veltrum::bench
