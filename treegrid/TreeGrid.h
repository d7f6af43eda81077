// The tree-grid library: what it offers.
//
// - TGridNode / PGridNode, node states (GridNode.h)
// - TBaseGridTree: nodes with caller data, structure, iteration, states, sorting,
//   options, change notification and events (BaseGridTree.h)
// - TGridDrawTree, the owner-drawn tree the views use (GridDrawTree.h)
// - the option sets (GridTreeOptions.h), tree states and enums (GridTypes.h)
// - the header and its columns, with streaming (GridHeader.h, GridColumns.h)
// - the seventeen colours and the scroll-bar options (GridColors.h)
// - the painted control's types and events: offsets, hit info, paint info, header
//   paint info (ViewTypes.h, ViewEvents.h)
// - the drawing utilities: blending, ellipsis, wrapping, drag rectangles (DrawingUtils.h)
// - EGridTreeError (GridTreeError.h)
// - the clipboard format registry and MIME mapping (ClipboardFormats.h), a tree's
//   offered formats (TreeClipboardFormats.h) and its data object (TreeDataObject.h)
// - a format's storage description (FormatEtc.h) and the tree class references the
//   registry keys formats by (GridTreeClass.h)
// - the drag picture (DragImage.h)
// - the in-place editor interface (EditLink.h)
// - the accessibility factory and its default provider (Accessibility.h)
//
// The string tree, its editor and printing are the extras library's
// (treegrid/extras/, veltrum_treegrid_extras).
#pragma once

#include "treegrid/Accessibility.h"
#include "treegrid/DragImage.h"
#include "treegrid/EditLink.h"
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/TreeDataObject.h"

#include "treegrid/BaseGridTree.h"
#include "treegrid/ClipboardFormats.h"
#include "treegrid/DrawingUtils.h"
#include "treegrid/FormatEtc.h"
#include "treegrid/GridColors.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridDrawTree.h"
#include "treegrid/GridNode.h"
#include "treegrid/GridTreeClass.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/GridTreeOptions.h"
#include "treegrid/GridTypes.h"
#include "treegrid/HeaderPopupMenu.h"
#include "treegrid/ViewEvents.h"
#include "treegrid/ViewTypes.h"
