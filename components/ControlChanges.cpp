#include "components/ControlChanges.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/toolkit/ChangeEvents.h"
#include "platform/toolkit/ParentFlags.h"

namespace veltrum::components {

TControlChanges::~TControlChanges() { QObject::disconnect(FFocusWatch); }

void TControlChanges::ParentShowHintChanged() { toolkit::TakeParentShowHint(FControl); }

bool TControlChanges::NotifyChange(const QEvent& event, const QWidget& control) {
  toolkit::TChangeOperations operations;
  operations.Enabled = [this] { EnabledChanged(); };
  operations.Font = [this] { FontChanged(); };
  operations.ParentFont = [this] { ParentFontChanged(); };
  operations.Color = [this] { ColorChanged(); };
  operations.ParentColor = [this] { ParentColorChanged(); };
  operations.Text = [this] { TextChanged(); };
  operations.Cursor = [this] { CursorChanged(); };
  operations.Hint = [this] { ShowHintChanged(); };
  operations.Visible = [this] { VisibleChanged(); };
  operations.Showing = [this] { ShowingChanged(); };
  operations.ParentShowHint = [this] { ParentShowHintChanged(); };
  return toolkit::DispatchChange(event, control, operations);
}

bool TControlChanges::FilterInput(QEvent& event) {
  switch (event.type()) {
    case QEvent::ShortcutOverride: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      if (!WantKey(key.key(), key.modifiers())) return false;
      event.accept();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const QPoint point = static_cast<const QMouseEvent&>(event).position().toPoint();
      if (HitTest(point.x(), point.y())) return false;
      event.ignore();
      return true;
    }
    default:
      return false;
  }
}

void TControlChanges::WatchFocus(QWidget& control) {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!application) return;
  FFocusWatch =
      QObject::connect(application, &QApplication::focusChanged, &control, [this, &control](QWidget*, QWidget* now) {
        if (now && now->window() == control.window()) FocusChanged(now);
      });
}

}  // namespace veltrum::components
