// The hint colour every extended control resolves: clNone the application's hint colour,
// clDefault the one its parent would use, anything else itself.
#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/toolkit/Color.h"

namespace veltrum::components {

using toolkit::TColor;

// Marks a control as one of the extended controls, whose hint colour a child may ask.
class IVlExControl {
 public:
  virtual ~IVlExControl() = default;
  virtual TColor HintColor() const = 0;
};

// The application's hint background as a TColor.
TColor ApplicationHintColor();
// The colour a hint of `control` shows with `ownColor` as its HintColor property.
TColor ResolveHintColor(TColor ownColor, const QWidget* control);
// Shows a tool tip in the given colour (the application's tool-tip palette otherwise).
void ShowHintText(const QPoint& globalPos, const QString& text, QWidget* control, TColor color, int hideDelayMs = -1);

// The re-show delay of a control's hint: that long after the control showed a hint it is
// asked for its hint again, at the pointer, while the hint is up and the pointer over the
// control; a hint that tells what lies under the pointer (or the control's value)
// follows it so.
class THintReshow {
 public:
  explicit THintReshow(QWidget& control);
  // The control showed its hint: ask again after the delay (a later hint restarts it).
  void Start(int delayMs);

 private:
  void AskAgain();
  QWidget& FControl;
  QTimer FTimer;
};

// A hint window of a control's own: shows the hint text at the point in the colour.
using THintWindowClass = std::function<void(const QPoint& globalPos, const QString& text, QWidget* control, TColor color)>;
// Shows the hint through the control's hint window when it has one, else as ShowHintText.
void ShowHint(const THintWindowClass& hintWindow, const QPoint& globalPos, const QString& text, QWidget* control,
              TColor color);

}  // namespace veltrum::components
