// TcpCustomPicker: the base of the square colour pickers, with its marker shapes. It
// tracks the pointer (mx, my) for the colour under the cursor, holds the marker position
// (mdx, mdy) and shows the hint format expanded for the colour under the cursor.
#pragma once

#include <QWidget>
#include <cstdint>

#include "components/Events.h"
#include "components/VlExHints.h"
#include "components/pickers/ColorConversions.h"
#include "platform/toolkit/ParentFlags.h"

class QPainter;

namespace veltrum::components {

enum class TMarkerStyle : std::uint8_t { msCircle, msSquare, msCross, msCrossCirc };

void DrawCircleMarker(int x, int y, QPainter& canvas);
void DrawSquareMarker(int x, int y, QPainter& canvas);
void DrawCrossMarker(int x, int y, QPainter& canvas, TColor color);
void DrawCrossedCircleMarker(int x, int y, QPainter& canvas, TColor color);

class TcpCustomPicker : public QWidget {
 public:
  explicit TcpCustomPicker(QWidget* parent = nullptr);

  virtual TColor SelectedColor() const { return toolkit::clNone; }
  virtual void SetSelectedColor(TColor) {}
  const QString& HintFormat() const { return FHintFormat; }
  void SetHintFormat(const QString& value) { FHintFormat = value; }
  TMarkerStyle MarkerStyle() const { return FMarkerStyle; }
  void SetMarkerStyle(TMarkerStyle value);
  bool WebSafe() const { return FWebSafe; }
  void SetWebSafe(bool value);
  // The show-hint flag, taken from the parent until set (platform/toolkit/ParentFlags.h).
  bool ShowHint() const { return toolkit::ShowHint(*this); }
  void SetShowHint(bool value) { toolkit::SetShowHint(*this, value); }

  virtual TColor GetColorAtPoint(int x, int y) const;
  QString GetHexColorAtPoint(int x, int y) const { return ColorToHexText(GetColorAtPoint(x, y)); }
  TColor GetColorUnderCursor() const { return GetColorAtPoint(mx, my); }
  QString GetHexColorUnderCursor() const { return ColorToHexText(GetColorUnderCursor()); }
  // The hint text for the colour under the cursor; empty when there is no colour there.
  QString HintText() const;
  QPoint MarkerPosition() const { return {mdx, mdy}; }

  std::function<void(QObject* sender, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void(QObject* sender, int key, Qt::KeyboardModifiers)> OnKeyDown;

 protected:
  virtual void WebSafeChanged() {}
  // The cross markers are drawn in the inverse of the colour under them.
  void DrawMarker(QPainter& painter, int x, int y) const;

  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  QString FHintFormat;
  TMarkerStyle FMarkerStyle = TMarkerStyle::msCircle;
  bool FWebSafe = false;
  int mx = 0;
  int my = 0;
  int mdx = 0;
  int mdy = 0;
  THintReshow FHintReshow{*this};
};

// The square picker the forms place: the base as it is, its window colour and its
// parent's colour coming from the palette Qt passes down.
class TcpColorPickerControl : public TcpCustomPicker {
 public:
  using TcpCustomPicker::TcpCustomPicker;
};

// CR LF and LF CR pairs as one line break, for a tool tip.
QString HintLines(const QString& text);

}  // namespace veltrum::components
