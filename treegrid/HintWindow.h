// TGridTreeHintWindow: the tree's own hint window, a frameless tool window that sizes
// itself for node hints and for tooltips that lie exactly over a cut-off cell text, and
// paints them (or lets the owner draw them). It never takes focus or mouse input.
#pragma once

#include "treegrid/BaseGridTree.h"

#include <QFont>
#include <QWidget>

namespace veltrum::grid {

class TGridTreeHintWindow : public QWidget {
 public:
  explicit TGridTreeHintWindow(TBaseGridTree* Tree);

  // The window rectangle for Hint, (0, 0)-based (a tooltip starts at (-1, -1) so that its
  // text lands on the cell's); empty when nothing is to be shown. Copies Data. What the
  // owner's events raise meanwhile goes to the application's exception handler.
  virtual QRect CalcHintRect(int MaxWidth, const QString& Hint, const TGTHintData* Data);
  // Sizes the window for Data and shows it at ScreenPos; hides it for an empty rectangle.
  void ActivateHint(QPoint ScreenPos, const TGTHintData& Data);
  const TGTHintData& HintData() const { return FHintData; }
  // The hint's row goes: the window hides and holds no row.
  void ForgetRow();
  int TextHeight() const { return FTextHeight; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // CalcHintRect's measuring, which the owner's events may interrupt.
  QRect MeasureHint(int MaxWidth, const QString& Hint, const TGTHintData* Data);
  // The reading order and alignment of the hint's column, or of the tree without one.
  void TakeCellReading();
  bool IsTooltip() const;
  QFont HintFont() const;
  QRect TooltipRect(int MaxWidth, const QString& Hint, const QFont& Font, TGTTooltipLineBreakStyle Style);
  TBaseGridTree* FTree;
  TGTHintData FHintData;
  int FTextHeight = 0;
};

}  // namespace veltrum::grid
