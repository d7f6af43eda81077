// screen_probe DISPLAY TITLE OUT.png TIMEOUT_MS
// Waits until a mapped top-level window whose name holds TITLE (is TITLE's rest, when
// TITLE begins with "=") has painted, saves the whole screen as OUT.png and asks that
// window to close (WM_DELETE_WINDOW), as a user's window manager would, once a second
// until it is gone. Exit code 0 on success, 1 when the deadline passed first.
#include <xcb/xcb.h>

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/support/XcbReplies.h"

namespace {

using veltrum::testing::Atom;
using veltrum::testing::Own;
using veltrum::testing::PropertyBytes;

xcb_window_t FindMappedWindow(xcb_connection_t* connection, xcb_window_t root, const std::string& title) {
  const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  const auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
  if (!tree) return XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    const auto attributes =
        Own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    for (const std::string& name : {PropertyBytes(connection, children[i], netName, utf8),
                                    PropertyBytes(connection, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING)}) {
      if (title.starts_with('=') ? name == title.substr(1) : name.find(title) != std::string::npos) return children[i];
    }
  }
  return XCB_WINDOW_NONE;
}

QImage GrabScreen(xcb_connection_t* connection, const xcb_screen_t* screen) {
  const auto image = Own(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                    screen->height_in_pixels, ~0u),
      nullptr));
  if (!image || image->depth != 24) return {};
  const QImage view(xcb_get_image_data(image.get()), screen->width_in_pixels, screen->height_in_pixels,
                    QImage::Format_RGB32);
  return view.copy();
}

// A painted window shows more than a handful of colours.
bool LooksPainted(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
  }
  return colours.size() > 8;
}

void AskToClose(xcb_connection_t* connection, xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(connection, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// Asks until no mapped window of that title is left.
bool CloseBefore(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, const std::string& title,
                 std::chrono::steady_clock::time_point deadline) {
  auto nextAsk = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    if (FindMappedWindow(connection, root, title) == XCB_WINDOW_NONE) return true;
    if (std::chrono::steady_clock::now() >= nextAsk) {
      AskToClose(connection, window);
      nextAsk += std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::fprintf(stderr, "screen_probe: the window did not close\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: screen_probe DISPLAY TITLE OUT.png TIMEOUT_MS\n");
    return 2;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[4]));
  xcb_connection_t* connection = xcb_connect(argv[1], nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "screen_probe: cannot connect to %s\n", argv[1]);
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  int result = 1;
  while (std::chrono::steady_clock::now() < deadline) {
    const xcb_window_t window = FindMappedWindow(connection, screen->root, argv[2]);
    if (window != XCB_WINDOW_NONE) {
      const QImage shot = GrabScreen(connection, screen);
      if (!shot.isNull() && LooksPainted(shot)) {
        if (!shot.save(QString::fromLocal8Bit(argv[3]))) break;
        result = CloseBefore(connection, screen->root, window, argv[2], deadline) ? 0 : 1;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (result != 0) std::fprintf(stderr, "screen_probe: no painted window \"%s\" in time\n", argv[2]);
  xcb_disconnect(connection);
  return result;
}
