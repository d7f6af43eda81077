// window_ping DISPLAY TITLE [once | MS]
// Pings the window whose name holds TITLE as a window manager does (_NET_WM_PING): a
// window answers only once its program handles its events, so the time to the answer is
// the time the window leaves a user waiting. Without "once" it pings again MS ms (250 by
// default) after each answer until it is ended (SIGTERM or SIGINT), then prints
// "<pings> <longest ms>"; a short MS follows the window throughout, a stall that begins
// between two pings included (each costs the window one answer). With "once" it sends
// one ping and prints its milliseconds. Waiting costs the window nothing: one ping at a
// time, the answer awaited in poll. Exits with 1 when there is no such window within 30 s.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/XcbReplies.h"

namespace {

using veltrum::testing::Atom;
using veltrum::testing::Own;
using veltrum::testing::PropertyBytes;

volatile std::sig_atomic_t stopped = 0;

// Among the clients the window manager lists (_NET_CLIENT_LIST), the one named TITLE.
xcb_window_t FindClient(xcb_connection_t* connection, xcb_window_t root, const std::string& title) {
  const std::string clients = PropertyBytes(connection, root, Atom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  for (std::size_t at = 0; at + sizeof(xcb_window_t) <= clients.size(); at += sizeof(xcb_window_t)) {
    xcb_window_t window;
    std::memcpy(&window, clients.data() + at, sizeof window);
    if (PropertyBytes(connection, window, netName, utf8).find(title) != std::string::npos) return window;
  }
  return XCB_WINDOW_NONE;
}

// Sends one ping and waits for its answer: the milliseconds until it came, or until the
// ping was stopped or the connection lost (the window has not answered for that long).
double Ping(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t protocols,
            xcb_atom_t ping, std::uint32_t stamp) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = stamp;
  message.data.data32[2] = window;
  const auto sent = std::chrono::steady_clock::now();
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  while (!stopped) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
      const auto event = Own(raw);
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
      if (answer->window == root && answer->data.data32[0] == ping && answer->data.data32[1] == stamp)
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
    }
    if (xcb_connection_has_error(connection)) break;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&fd, 1, 250);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_ping DISPLAY TITLE [once | MS]\n");
    return 2;
  }
  const bool once = argc > 3 && std::string(argv[3]) == "once";
  const long interval = argc > 3 && !once ? std::strtol(argv[3], nullptr, 10) : 250;
  std::signal(SIGTERM, [](int) { stopped = 1; });
  std::signal(SIGINT, [](int) { stopped = 1; });
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(argv[1], &screenNumber);
  if (xcb_connection_has_error(connection)) return 1;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  // The answers go to the root window, to those who follow its own changes (the toolkit
  // sends them there for StructureNotify and SubstructureRedirect).
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_window_t window = XCB_WINDOW_NONE;
  for (int tries = 0; tries < 120 && window == XCB_WINDOW_NONE && !stopped; ++tries) {
    window = FindClient(connection, root, argv[2]);
    if (window == XCB_WINDOW_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  if (window == XCB_WINDOW_NONE) return 1;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
  std::uint32_t stamp = 0;
  if (once) {
    std::printf("%.1f\n", Ping(connection, root, window, protocols, ping, ++stamp));
    return 0;
  }
  double longest = 0;
  while (!stopped && !xcb_connection_has_error(connection)) {
    const double ms = Ping(connection, root, window, protocols, ping, ++stamp);
    if (ms > longest) longest = ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(interval));
  }
  std::printf("%u %.1f\n", stamp, longest);
  xcb_disconnect(connection);
  return 0;
}
