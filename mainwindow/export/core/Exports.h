// What the export library offers (veltrum_mainwindow_export): the exports and the
// unattended run, without a window. The main window adds its tree, dialogs and status
// texts; everything here runs on the calling thread and uses no widgets.
//   - ExportTree.h          the view shape the exports walk (the window's folder tree
//                           or file list implements it)
//   - RecordExportTree.h    that shape built from the engines' records, sorted as the
//                           folder tree sorts
//   - FilesCsvExport.h      the CSV of files and folders with its optional groups
//   - FileTypeTable.h       the space per extension (table, size ranks, export order)
//   - FileTypesCsvExport.h  the file-type CSV and the type-name source
//   - MftDumpCommand.h      the MFT dump command with its seams
//   - DumpProgress.h        the dump's progress line and its refresh rule
//   - ExportFileChoice.h    a window-mode export's file name: dialog and overwrite question
//   - ExportSwitches.h      the command-line switches, filters and file-name macros
//   - SwitchTable.h         one row per switch: name, field, default, conversion, help
//   - CommandLineDriver.h   the target an argument selects and the run order
//   - UnattendedRun.h       a whole command-line run over engines, with its exit code
//   - CsvText.h             quoting, dates and numbers of the CSV files
//   - ExportFile.h          exports written whole or not at all (platform/replacement/FileReplace)
//   - ExportError.h         EExportError, the library's exception
//
// Not here (they need the window or the treemap): the treemap image export and the
// clipboard text of the visible folder tree.
#pragma once

#include "mainwindow/export/core/CommandLineDriver.h"
#include "mainwindow/export/core/CsvText.h"
#include "mainwindow/export/core/DumpProgress.h"
#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/export/core/ExportFileChoice.h"
#include "mainwindow/export/core/ExportSwitches.h"
#include "mainwindow/export/core/ExportTree.h"
#include "mainwindow/export/core/FileTypeTable.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/MftDumpCommand.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "mainwindow/export/core/SwitchTable.h"
#include "mainwindow/export/core/UnattendedRun.h"
