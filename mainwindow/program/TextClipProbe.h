// Which texts a widget's painting cuts off instead of eliding them: the widget is painted
// into a recording device whose engine sees every text run with the clip in force. A run
// that starts left of its clip lost its leading characters (",442,719" for 1,442,719); one
// that runs past its clip on the right was cut hard. Cuts at the widget's own edges (a
// column scrolled half out of view, "14 Dec 202") are told apart. Used by the
// screen-check seam only, which also asks for the texts shortened with an ellipsis.
#pragma once

#include <QRectF>
#include <QString>

#include <vector>

class QWidget;

namespace veltrum::mainwindow {

struct TClippedText {
  QString Text;
  QRectF Run;         // the text run, widget coordinates
  QRectF Clip;        // the clip it was drawn in
  bool Left = false;  // cut on the left (else on the right)
  bool AtEdge = false;  // by the widget's own edge, where the view's pane ends
};

std::vector<TClippedText> ClippedTexts(QWidget& widget);

// The texts the widget's painting draws shortened with an ellipsis ("…38,862").
std::vector<QString> ElidedTexts(QWidget& widget);

// Every text the widget's painting draws, as drawn.
std::vector<QString> PaintedTexts(QWidget& widget);

// The texts drawn in a cell the widget's own edge cuts (a column scrolled half out of view).
std::vector<QString> TextsAtEdge(QWidget& widget);

}  // namespace veltrum::mainwindow
