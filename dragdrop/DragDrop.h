// What the drag-and-drop library offers (veltrum_dragdrop): the receiving side of data
// transfer. QtCore/QtGui only, no widgets; it must not reach the scan engine.
//   - ClipboardFormatNames.h  the process-wide format id table (shared with the tree-grid)
//   - DataObject.h            the data-object interface, media, the async capability
//   - DataObjectFwd.h         its declarations, for headers that only name the types
//   - ClipboardFormat.h, DataFormat.h   the two levels of formats and the format map;
//                             RegisterAllFormats() fills the map once at start-up
//   - SimpleClipboardFormat.h byte-block formats (8-bit string, lines, 32-bit value)
//   - FeedbackFormats.h       drop effects and feedback; raw streams
//   - TextFormats.h, FileFormats.h, ShellIdList.h, UnicodeStrings.h,
//     FileDescriptorFormats.h, InternetFormats.h, GraphicsFormats.h   the format families
//   - DropTarget.h, DropMultiTarget.h   the drop targets (TDropMixTarget is the ready one)
//   - QtDropAdapter.h         QMimeData snapshots and widget drag events
#pragma once

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DataFormat.h"
#include "dragdrop/DropMultiTarget.h"
#include "dragdrop/QtDropAdapter.h"
