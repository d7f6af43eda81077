// Fixture trees made in a temporary folder, and engines scanned over them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scan/NtfsFiles.h"
#include "tests/support/FileContents.h"

namespace veltrum::mainwindow::test {

using veltrum::testing::WriteFileOfSize;

// A tree of folders d0..d{folders-1}, folder i holding i % 7 files of 10 * (j + 1)
// bytes each, every fifth folder with a sub-folder holding two files. Returns the
// number of files written.
int MakeFixtureTree(const std::string& root, int folders);
// An engine that has read the folder tree and added its totals.
std::unique_ptr<scan::TNTFS_FILES> ScanFolder(const std::string& path);

}  // namespace veltrum::mainwindow::test
