// What the scan library offers (veltrum_scan); it uses no Qt.
//   - NtfsFiles.h     TNTFS_FILES, the engine: one per scan target (an NTFS volume or
//                     image, a table dump, a folder tree, a CSV export), owning every
//                     record of its scan, with the pass, folder totals and dump writer
//   - FinishedScan.h  TFinishedScan, the read-only view of a scan that has ended: its
//                     records, roots, totals, error and warnings
//   - MftRecord.h     TMFT_RECORD and the record routines: paths, tree-order comparers
//   - RecordCounts.h  what a record counts for in totals, rows and groupings
//   - HardLinkList.h  the further names (hard links) one decoded table record brings
//   - RecordSink.h    how a source that makes its own records hands them to an engine:
//                     the root, numbering, parent links, the lists and their indexes
//   - UpcaseTable.h   the process-wide upper-case table names fold through
//   - TableReader.h   where the table pass reads its chunks (replaceable in tests)
//   - MftDumpFile.h   the dump file's trailer layout
//   - PartialListing.h  how a CSV listing says it is partial, for its export and import
//   - Filters.h       the search-filter language: parse and match records
//   - Drives.h        drive lists, kinds, file-system names, subst and network lists
//   - ScanSource.h    what an engine reads (volume, dump, folder, device, CSV) and
//                     the callbacks it is made with
//   - SourceState.h   what an engine keeps of its source, one object per kind
//   - ScanSourceChoice.h  whether a named place is read raw (NTFS) or folder by folder
//   - ScanTargetType.h  the kinds of scan target and the listing files told by name
//   - VolumeAccess.h  the system's answers to that: NTFS volume of a path, raw access
//   - CommandLineSwitches.h  --name=value switches and plain arguments
//   - Portable.h      portable devices: manager, devices, content, objects
//   - FolderMon.h     TFolderMon, a folder's changes reported on the UI thread
//   - UsbNotify.h     TComponentUSB, USB arrival and removal on the UI thread
//   - ScanError.h     EScanError, the library's exception
//   - ScanThreads.h   the threads a scan runs on, for those who must leave room for them
#pragma once

#include "scan/CommandLineSwitches.h"
#include "scan/Drives.h"
#include "scan/Filters.h"
#include "scan/FinishedScan.h"
#include "scan/FolderMon.h"
#include "scan/HardLinkList.h"
#include "scan/MftDumpFile.h"
#include "scan/MftRecord.h"
#include "scan/NtfsFiles.h"
#include "scan/PartialListing.h"
#include "scan/Portable.h"
#include "scan/RecordCounts.h"
#include "scan/RecordSink.h"
#include "scan/ScanError.h"
#include "scan/ScanSource.h"
#include "scan/ScanSourceChoice.h"
#include "scan/ScanTargetType.h"
#include "scan/ScanThreads.h"
#include "scan/SourceState.h"
#include "scan/TableReader.h"
#include "scan/UpcaseTable.h"
#include "scan/UsbNotify.h"
#include "scan/VolumeAccess.h"
