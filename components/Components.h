// What the components library offers: the widgets the main window and its dialogs are
// made of. It stands on platform/toolkit (colours, the image list with virtual
// operations) and on the settings store's utility library (number and text routines,
// the exception family); it links no scan code and shows nothing of the desktop.
//
//   VlGradient.h        gradient panels behind the toolbar and the update bar
//   PngIconList.h       image lists of PNG pictures (PngHelpers.h for the effects)
//   ComponentArt.h      the program's own icons and glyphs, compiled in
//   PngGlyphButton.h    push buttons with a PNG glyph
//   VlValidateEdit.h    validating edits (on VlEdit.h, VlExStdCtrls.h, VlCaret.h,
//                       VlFixedEditPopUp.h and VlDataSourceIntf.h)
//   pickers/            colour conversions, the saturation-lightness square, the hue
//                       bar, the combined picker and the colour list
//
// Everything runs on the UI thread.
#pragma once

#include "components/ComponentArt.h"
#include "components/PngGlyphButton.h"
#include "components/PngIconList.h"
#include "components/VlGradient.h"
#include "components/VlValidateEdit.h"
#include "components/pickers/ColorConversions.h"
#include "components/pickers/ColorList.h"
#include "components/pickers/SatLumHuePicker.h"
