// TVlExGraphicControl: the base of self-painted controls (the gradient). It turns Qt's
// notifications into overridable operations (TControlChanges), resolves its hint colour,
// shows its hints through HintWindowClass when one is given, and reports mouse entry and
// exit, with MouseOver set before OnMouseEnter and cleared before OnMouseLeave. Align
// keeps the control on a side of its parent or over all of it.
#pragma once

#include <QWidget>

#include "components/ControlChanges.h"
#include "components/Events.h"
#include "components/VlExHints.h"

namespace veltrum::components {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TVlExGraphicControl : public QWidget, public IVlExControl, public TControlChanges {
 public:
  explicit TVlExGraphicControl(QWidget* parent = nullptr);

  TColor HintColor() const override { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  bool MouseOver() const { return FMouseOver; }
  void SetMouseOver(bool value) { FMouseOver = value; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  // Shows this control's hints instead of the application's hint window.
  const THintWindowClass& HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(THintWindowClass value) { FHintWindowClass = std::move(value); }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnParentColorChange;

 protected:
  void ParentColorChanged() override;
  // Shows the hint at the point; false refuses it.
  virtual bool HintShow(const QPoint& globalPos);
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();

  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyAlign();

  TColor FHintColor = toolkit::clDefault;
  bool FMouseOver = false;
  TAlign FAlign = TAlign::alNone;
  THintWindowClass FHintWindowClass;
  QWidget* FWatchedParent = nullptr;
};

}  // namespace veltrum::components
