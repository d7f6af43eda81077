// drag_source_probe FILE X Y
// Another program's drag, as a file manager starts one: a window of its own placed at
// (X, Y) that, when the mouse is pressed on it, drags FILE with copy and move allowed.
// It tells on standard output, a line each: "ready X Y" with its centre on the screen
// once the X server shows it, "dragging" as the drag begins, and what the drag's exec
// returned once the drop is over ("copy", "move", "link" or "none"); then it ends.
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/support/XcbReplies.h"

namespace {

void Say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

const char* ActionWord(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "none";
  }
}

class TDragSource final : public QWidget {
 public:
  explicit TDragSource(QString file) : file_(std::move(file)) {
    setWindowTitle(QStringLiteral("drag source"));
    resize(160, 100);
  }

 protected:
  // Where the window manager put it, asked of the X server itself.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    windowHandle()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && windowHandle()->isExposed() && !told_) {
      told_ = true;
      auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      xcb_connection_t* connection = x11->connection();
      const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
      const auto at = veltrum::testing::Own(xcb_translate_coordinates_reply(
          connection,
          xcb_translate_coordinates(connection, static_cast<xcb_window_t>(winId()), screen->root,
                                    static_cast<int16_t>(width() / 2), static_cast<int16_t>(height() / 2)),
          nullptr));
      if (!at) std::exit(1);
      std::printf("ready %d %d\n", at->dst_x, at->dst_y);
      std::fflush(stdout);
    }
    return false;
  }
  void mousePressEvent(QMouseEvent*) override {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(file_)});
    auto* drag = new QDrag(this);  // the window's until it goes
    drag->setMimeData(data.release());
    Say("dragging");
    Say(ActionWord(drag->exec(Qt::CopyAction | Qt::MoveAction)));
    QApplication::quit();
  }

 private:
  QString file_;
  bool told_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: drag_source_probe FILE X Y\n");
    return 2;
  }
  TDragSource source(QString::fromLocal8Bit(argv[1]));
  source.move(std::atoi(argv[2]), std::atoi(argv[3]));
  source.show();
  return application.exec();
}
