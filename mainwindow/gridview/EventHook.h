// Events of one kind that a widget receives, handed to a function first: true swallows
// the event. The hook belongs to the widget and goes with it.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace veltrum::mainwindow {

class TEventHook : public QObject {
 public:
  static void Install(QObject& watched, QEvent::Type type, std::function<bool(QEvent*)> handler) {
    watched.installEventFilter(new TEventHook(watched, type, std::move(handler)));
  }

  bool eventFilter(QObject*, QEvent* event) override { return event->type() == type_ && handler_(event); }

 private:
  TEventHook(QObject& watched, QEvent::Type type, std::function<bool(QEvent*)> handler)
      : QObject(&watched), type_(type), handler_(std::move(handler)) {}

  QEvent::Type type_;
  std::function<bool(QEvent*)> handler_;
};

}  // namespace veltrum::mainwindow
