// The event types the components fire: plain callables, empty when unassigned.
#pragma once

#include <QObject>
#include <functional>

namespace veltrum::components {

using TNotifyEvent = std::function<void(QObject* Sender)>;

inline void Fire(const TNotifyEvent& event, QObject* sender) {
  if (event) event(sender);
}

}  // namespace veltrum::components
