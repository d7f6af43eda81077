// TcpTrackBarPicker: the base of bar-shaped pickers. It shows a strip (the pick
// rectangle) and an indicator (arrows beside the strip or an inverted rectangle across
// it) which the user moves with the mouse, the wheel or the arrow keys. The bar knows
// only positions; a subclass gives them meaning through ExecuteBarAction.
#pragma once

#include <QWidget>
#include <cstdint>

#include "components/ControlBackground.h"
#include "components/Events.h"
#include "components/VlExHints.h"
#include "components/pickers/ColorConversions.h"
#include "platform/toolkit/ParentFlags.h"
#include "platform/toolkit/PointerConfinement.h"

namespace veltrum::components {

enum class TTrackBarLayout : std::uint8_t { lyHorizontal, lyVertical };
enum class TSliderPlacement : std::uint8_t { spBefore, spAfter, spBoth };
enum class TSelIndicator : std::uint8_t { siArrows, siRect };
enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// What the bar asks its subclass to do.
enum TBarAction : int {
  baResize = 0,
  baPaintStrip,
  baMouseMove,
  baMouseDown,
  baMouseUp,
  baWheelUp,
  baWheelDown,
  baUp,
  baCtrlUp,
  baDown,
  baCtrlDown,
  baLeft,
  baCtrlLeft,
  baRight,
  baCtrlRight,
  baRebuildStrip
};

class TcpTrackBarPicker : public QWidget {
 public:
  explicit TcpTrackBarPicker(QWidget* parent = nullptr);

  TTrackBarLayout Layout() const { return FLayout; }
  void SetLayout(TTrackBarLayout value);
  bool WebSafe() const { return FWebSafe; }
  void SetWebSafe(bool value);
  TSliderPlacement ArrowPlacement() const { return FPlacement; }
  void SetArrowPlacement(TSliderPlacement value);
  bool NewArrowStyle() const { return FNewArrowStyle; }
  void SetNewArrowStyle(bool value);
  TSelIndicator SelectionIndicator() const { return FSelIndicator; }
  void SetSelectionIndicator(TSelIndicator value);
  void SetBevels(TBevelCut inner, TBevelCut outer, int width, bool singleBorder);
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  const QString& HintFormat() const { return FHintFormat; }
  void SetHintFormat(const QString& value) { FHintFormat = value; }
  // The show-hint flag, taken from the parent until set (platform/toolkit/ParentFlags.h).
  bool ShowHint() const { return toolkit::ShowHint(*this); }
  void SetShowHint(bool value) { toolkit::SetShowHint(*this, value); }
  bool Manual() const { return FManual; }
  // Whether the bar shows its parent's painting around the strip (the default) or its colour.
  bool ParentBackground() const { return components::ParentBackground(*this); }
  void SetParentBackground(bool value) { components::SetParentBackground(*this, value); }

  // The strip's rectangle for the current size, indicator and placement.
  QRect PickRect() const;
  int ArrowPos() const { return FArrowPos; }
  // The hint text for the bar's current value.
  QString HintText() const;

  TNotifyEvent OnChange;
  std::function<void(QObject* sender, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void(QObject* sender, int key, Qt::KeyboardModifiers)> OnKeyDown;

 protected:
  virtual void ExecuteBarAction(int action, QPainter* painter) { (void)action, (void)painter; }
  virtual int GetArrowPos() const { return 0; }
  virtual int BarValue() const { return 0; }
  // The indicator position for a mouse coordinate.
  int PositionFromPoint(const QPoint& point) const;
  void FireChange() { Fire(OnChange, this); }
  struct BarGeometry {
    int aw = 6;
    int ah = 10;
    int limit = 7;
    QRect pick;
  };
  // Arrow size, end margin and strip for the current size, indicator and placement.
  BarGeometry Geometry() const;
  void CalcPickRect();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  int mx = 0;
  int my = 0;
  int FIncrement = 1;
  QString FHintFormat;
  TTrackBarLayout FLayout = TTrackBarLayout::lyHorizontal;
  TSliderPlacement FPlacement = TSliderPlacement::spAfter;
  bool FNewArrowStyle = false;
  int Aw = 6;
  int Ah = 10;
  bool FDoChange = false;
  TSelIndicator FSelIndicator = TSelIndicator::siArrows;
  bool FWebSafe = false;
  TBevelCut FBevelInner = TBevelCut::bvNone;
  TBevelCut FBevelOuter = TBevelCut::bvNone;
  int FBevelWidth = 1;
  bool FSingleBorder = false;
  int FArrowPos = 0;
  bool FManual = false;
  bool FChange = true;
  QRect FPickRect;
  int FLimit = 7;
  toolkit::TPointerConfinement FConfinement;
  THintReshow FHintReshow{*this};

 private:
  void DrawIndicator(QPainter& painter) const;
  void DrawBevels(QPainter& painter) const;
  void DrawEdge(QPainter& painter, const QRect& rect) const;
  void MoveTo(const QPoint& point, int action);
  void RunUserAction(int action);
};

}  // namespace veltrum::components
