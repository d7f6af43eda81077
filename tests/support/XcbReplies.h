// Small helpers for the programs that talk to an X server themselves (the screen probe,
// the folder-monitor benchmark's window ping): xcb's replies owned, atoms by name and a
// window's property as text. Header only, so a benchmark needs no test library for it.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace veltrum::testing {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbReply<T> Own(T* reply) {
  return XcbReply<T>(reply, &std::free);
}

inline xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The property's bytes (up to 4 KiB); empty when the window has none of that type.
inline std::string PropertyBytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type) {
  const auto reply = Own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  if (!reply) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace veltrum::testing
