// An edit's text painted by the component layer itself, for the edit's own disabled
// look: where the edit lays out its line, the text placed by an alignment, on the
// edit's colour or, disabled, over the edit's own erased background in a colour of the
// caller's. Called from the edit's paintEvent. UI thread only.
#pragma once

#include <QRect>
#include <QString>
#include <Qt>
#include <memory>

#include "platform/toolkit/Color.h"

class QLineEdit;
class QPainter;

namespace veltrum::components {

// Without the three-dimensional look (toolkit::Ctl3D) an edit with a frame has a flat
// one-pixel border in the window-frame colour instead of its style's frame.
bool IsFlatEdit(const QLineEdit& editor);
// The width of the frame the edit's style draws: none for a flat edit.
int EditStyleFrameWidth(const QLineEdit& editor);
void DrawFlatEditBorder(const QLineEdit& editor, QPainter& canvas);
// The area inside the edit's frame.
QRect EditClientRect(const QLineEdit& editor);
// The rectangle of the edit's line of text: where the edit itself draws it.
QRect EditTextRect(const QLineEdit& editor);
// The x of a text of the given width in the edit's text rectangle for an alignment
// (left when the popup flag is set): right-aligned text ends at the right edge, centred
// text starts at (left + right - width) / 2.
int EditTextX(const QRect& textRect, int textWidth, Qt::Alignment alignment, bool popupVisible);

// Erases the edit's background on the canvas as the edit does: its own erasing
// (TVlExCustomEdit::DoEraseBackground) where it has one, else its colour.
void EraseEditBackground(QLineEdit& editor, QPainter& canvas);

// Paints the edit's text itself and answers true; with the standard-draw flag it
// leaves the painting to the edit and answers false. Right to left, left and right
// alignment swap. `canvas` is made on the editor when empty and left to the caller.
bool PaintEdit(QLineEdit& editor, const QString& text, Qt::Alignment alignment, bool popupVisible,
               toolkit::TColor disabledTextColor, bool standardDraw, std::unique_ptr<QPainter>& canvas);

}  // namespace veltrum::components
