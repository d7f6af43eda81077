// Another program drags a CSV export onto the window on the real X server, as a file
// manager does, allowing copy and move (drag_source_probe, DragSourceProbe.cpp): dropped on
// the window and on the folder tree the export is read, and the drag's source is told
// "copy" both times, so it keeps its file. On X11 the source keeps the answer the target
// gave while the pointer moved, so every answer of the drag counts, not only the drop's.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include "RealScreenCase.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using namespace veltrum::testing;

constexpr int kLineMs = 20000;

// The drag source on the session's screen, right of the program's window.
class TDragSource {
 public:
  TDragSource(TScreenSession& s, const QString& file, QPoint at) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    s.ShowIn(environment);
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(DRAG_SOURCE_PROBE), {file, QString::number(at.x()), QString::number(at.y())});
  }
  ~TDragSource() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(kLineMs);
  }
  TDragSource(const TDragSource&) = delete;
  TDragSource& operator=(const TDragSource&) = delete;

  // Its next line of output; empty when none came by the deadline.
  QString NextLine() {
    const QDeadlineTimer deadline(kLineMs);
    while (!process_.canReadLine() && !deadline.hasExpired() && process_.state() != QProcess::NotRunning)
      process_.waitForReadyRead(100);
    return process_.canReadLine() ? QString::fromUtf8(process_.readLine()).trimmed() : QString();
  }
  // Where it shows on the screen, once it is shown; null when it is not.
  QPoint Centre() {
    const QStringList ready = NextLine().split(u' ');
    if (ready.size() != 3 || ready[0] != u"ready") return {};
    return {ready[1].toInt(), ready[2].toInt()};
  }

 private:
  QProcess process_;
};

// A listing as the export writes it: a folder `top` with a file in it.
QString WriteListing(TScreenSession& s, const QString& top) {
  const QString path = s.Folder() + u'/' + top + QStringLiteral(".csv");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray folder = '/' + top.toUtf8();
  file.write("\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n\"" + folder +
             "/\",5000,8192,2024/03/01 12:00:00,16,1,0\r\n\"" + folder +
             "/report.txt\",5000,8192,2024/03/01 12:00:00,32\r\n");
  file.close();
  TScreenSession::Share(path);
  return path;
}

TEST(DropFromAnotherProgram, IsAnsweredCopyOnTheWindowAndOnTheFolderTree) {
  TScreenSession s({2100, 1000});
  ASSERT_TRUE(s.Error().isEmpty()) << s.Error().toStdString();
  const QString onWindow = WriteListing(s, QStringLiteral("dropped-on-the-window"));
  const QString onTree = WriteListing(s, QStringLiteral("dropped-on-the-tree"));
  ASSERT_TRUE(s.Start(ScanData(s))) << s.Error().toStdString();
  const QRect client = ClientRect(s);
  const QPoint place(client.right() + 200, client.top() + 100);
  ASSERT_LT(place.x() + 200, 2100) << "no room for the drag source beside the window";
  struct TDrop {
    const char* onto;  // where the drop lands: a label of the window's (its own target), the tree
    QString file;
  };
  for (const TDrop& drop : {TDrop{"lblStatus", onWindow}, TDrop{"vst", onTree}}) {
    SCOPED_TRACE(drop.onto);
    TDragSource source(s, drop.file, place);
    const QPoint from = source.Centre();
    ASSERT_FALSE(from.isNull()) << "the drag source did not come up";
    const QRect target = s.WidgetRect(QString::fromLatin1(drop.onto));
    ASSERT_FALSE(target.isNull());
    ASSERT_FALSE(client.contains(from)) << "the drag source lies on the window";
    s.Drag(from, target.center(), [&] { EXPECT_EQ(source.NextLine().toStdString(), "dragging"); });
    EXPECT_EQ(source.NextLine().toStdString(), "copy") << "the source was not told its file was copied";
    const QString top = QFileInfo(drop.file).completeBaseName();
    EXPECT_TRUE(s.WaitFor([&] { return !RowRect(s, u'/' + top).isNull(); })) << "the drop was not read";
    s.WaitSettled();
    s.Shot(QStringLiteral("DropFromAnotherProgram-") + QLatin1String(drop.onto));
  }
}

}  // namespace
