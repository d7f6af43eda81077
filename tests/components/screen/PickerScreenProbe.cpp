// picker_screen_probe
// Holds the left button on each half of the combined colour picker on the X server
// DISPLAY names (Qt's xcb platform; xdotool presses, moves and lets go as a person
// would) and writes one fact a line, "name value", for each HALF (square, bar):
//   HALF-pressed  1 when the press reached the half
//   HALF-held     1 when, the button held, a warp of the pointer outside the half ended
//                 at the nearest point inside
//   HALF-dragged  1 when, the button held, a move of the mouse outside the half ended at
//                 the nearest point inside
//   HALF-free     1 when, the button up, a warp outside ended outside
// Exit code 0 when it ran, 1 when the window never came on screen, xdotool failed or the
// half never saw a move or the release.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "components/pickers/HueBarPicker.h"
#include "components/pickers/SatLumHuePicker.h"
#include "components/pickers/SatLumPicker.h"

namespace {

using veltrum::components::TSatLumHuePicker;

// The mouse events a half was given.
class EventCount : public QObject {
 public:
  explicit EventCount(QWidget& half) { half.installEventFilter(this); }
  int presses = 0, heldMoves = 0, releases = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++presses;
    if (event->type() == QEvent::MouseButtonRelease) ++releases;
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
      ++heldMoves;
    return false;
  }
};

bool Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QStringList At(QPoint global) { return {QString::number(global.x()), QString::number(global.y())}; }

void Say(const char* half, const char* fact, bool value) { std::printf("%s-%s %d\n", half, fact, value ? 1 : 0); }

bool Failed(const char* half, const char* what) {
  std::fprintf(stderr, "%s: %s never came\n", half, what);
  return false;
}

QPoint Nearest(const QWidget& half, QPoint point) {
  return {std::clamp(point.x(), 0, half.width() - 1), std::clamp(point.y(), 0, half.height() - 1)};
}

// Presses inside the half (and, for a bar, which holds the pointer from its first move
// on, moves inside it), then tries to leave it with the button held and after.
bool Hold(const char* name, QWidget& half) {
  EventCount seen(half);
  const QPoint press(half.width() / 2, half.height() / 2);
  const QPoint outside(-30, half.height() + 30), dragTo(half.width() + 40, -20);
  if (!Xdotool(QStringList{"mousemove"} + At(half.mapToGlobal(press)) + QStringList{"mousedown", "1"})) return false;
  Say(name, "pressed", QTest::qWaitFor([&] { return seen.presses > 0; }, 5000));
  if (!Xdotool(QStringList{"mousemove"} + At(half.mapToGlobal(press + QPoint(1, 1))))) return false;
  if (!QTest::qWaitFor([&] { return seen.heldMoves > 0; }, 5000)) return Failed(name, "the move with the button held");
  QCursor::setPos(half.mapToGlobal(outside));
  Say(name, "held", QCursor::pos() == half.mapToGlobal(Nearest(half, outside)));
  const int moves = seen.heldMoves;
  if (!Xdotool(QStringList{"mousemove"} + At(half.mapToGlobal(dragTo)))) return false;
  Say(name, "dragged", QTest::qWaitFor([&] {
        return seen.heldMoves > moves && QCursor::pos() == half.mapToGlobal(Nearest(half, dragTo));
      }, 5000));
  if (!Xdotool({"mouseup", "1"})) return false;
  if (!QTest::qWaitFor([&] { return seen.releases > 0; }, 5000)) return Failed(name, "the release");
  QCursor::setPos(half.mapToGlobal(outside));
  Say(name, "free", QCursor::pos() == half.mapToGlobal(outside));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TSatLumHuePicker picker;
  picker.setGeometry(200, 200, picker.width(), picker.height());
  picker.show();
  if (!QTest::qWaitForWindowExposed(&picker)) return 1;
  if (!Hold("square", *picker.SquarePicker())) return 1;
  if (!Hold("bar", *picker.HuePicker())) return 1;
  return 0;
}
