// Whether the sizes of a listing's files add up past what a folder's total can hold.
// Every size a row gives is below 2^63, yet three of them can pass 2^64: the folder
// totals then stop at the largest value (FolderSums.h) instead of wrapping, and the
// import tells the user so, for the top folders whose totals it concerns.
#pragma once

#include <span>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan::detail {

// The top folders (records without a parent) below which the files' counted sizes or
// allocated sizes add up past 2^64 - 1, each once. The list holds each folder before
// what lies in it, as the import makes it.
std::vector<PMFT_RECORD> TopsPastTheLargestTotal(std::span<const PMFT_RECORD> list);

}  // namespace veltrum::scan::detail
