// The CSV export of files and folders: one row per folder and file of a view, in the
// order the view shows them, with the optional column groups of an unattended run.
//
// The scan library's CSV re-import reads these files back: the format both keep to is
// written down once, in docs/FORMATS.md ("CSV export of files and folders"); change it
// there and in scan/CsvImport.cpp together. Field text and quoting are in CsvText.h.
//
// The walk keeps its own stack: a folder chain of any depth costs no call depth.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/export/core/CsvText.h"
#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/ExportTree.h"

namespace veltrum::mainwindow::exports {

// Which view is exported: without a selection the folder tree writes one file per scan
// target (with every root it has), the file list one file of all its nodes.
enum class TExportedView { FolderTree, FileList };

struct TFilesCsvOptions {
  // Unattended runs only: the optional groups, the filters and the folder/file switches.
  bool CommandLineMode = false;
  TExportSwitches Switches;  // exportmaxdepth applies in both modes
  scan::TFolderSizes FolderSizes = scan::TFolderSizes::NeverMatch;  // of the filters
  TCsvLocale Locale;
  // The total bytes of the file system holding a root's path; -1 when unknown.
  std::function<std::int64_t(const std::string& path)> DriveCapacity;
};

// statvfs of the path, -1 when it cannot be asked.
std::int64_t QueryDriveCapacity(const std::string& path);

// The header line's titles, translated, then the names of the groups switched on, and
// last PARTIAL for a file that says it is partial (scan/PartialListing.h).
std::string FilesCsvHeader(const TFilesCsvOptions& options, bool partial);

// Whether a file of the export says it is partial: its rows leave out on purpose what
// lies below its start nodes (a depth, an unattended run's filters or folder and file
// switches, a selection that is not of whole roots, the file list, which holds files
// only), or what it writes of them are lower bounds (a cancelled scan, a folder that
// could not be read). selected: the start nodes are a selection.
bool ExportIsPartial(std::span<const TExportNode> starts, bool selected, TExportedView view,
                     const TFilesCsvOptions& options);

// Writes the export. selection: the view's selected nodes (not below one another, in
// view order; grouping nodes already replaced by their files); empty for the whole
// view. A file that is partial says so in its header and in each row whose figures are
// lower bounds. Returns the files written, in order; throws EExportError when a file
// cannot be created or written (that file is removed, and no further file is begun).
std::vector<std::string> ExportFilesAndFolders(const TExportTree& tree, std::span<const TExportNode> selection,
                                               TExportedView view, const std::string& fileName,
                                               const TFilesCsvOptions& options);

}  // namespace veltrum::mainwindow::exports
