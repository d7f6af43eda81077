#include "ScreenSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/FileContents.h"
#include "tests/support/SecondUser.h"

namespace veltrum::testing {
namespace {

constexpr int kStartMs = 30000;
constexpr int kAnswerMs = 20000;
constexpr int kSettleMs = 30000;
// How often a wait for a condition asks again.
constexpr int kPollMs = 50;
constexpr int kRestMs = 2000;
constexpr int kRestSampleMs = 200;
// Processor time the program may use while nothing happens, in the 2 s at rest.
constexpr double kIdleSeconds = 0.2;

QRect RectOf(const QJsonValue& value) {
  const QJsonArray a = value.toArray();
  return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QString Text(const QRect& r) {
  return QStringLiteral("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether another user may reach path: every folder on the way lets others pass.
bool OthersMayReach(const QString& path) {
  for (QDir folder(path);;) {
    struct stat status {};
    if (::stat(folder.absolutePath().toLocal8Bit().constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
      return false;
    if (folder.isRoot()) return true;
    folder.cdUp();
  }
}

// An output folder of the suite the program (maybe running as nobody) writes into.
QString OutputFolder(const char* name) {
  const QString folder = QStringLiteral(VELTRUM_TEST_BINARY_DIR "/") + QLatin1String(name);
  QDir().mkpath(folder);
  TScreenSession::Share(folder);
  return folder;
}

}  // namespace

TScreenSession::TScreenSession(QSize screen, bool windowManager)
    : temporary_(std::make_unique<QTemporaryDir>(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/session-XXXXXX"))) {
  if (!temporary_->isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return;
  }
  folder_ = temporary_->path();
  const QDir root(folder_);
  for (const char* sub : {"bin", "home", "config", "data-home", "cache", "runtime", "data/docs", "data/src"})
    root.mkpath(QString::fromLatin1(sub));
  WriteSparseFile(root.filePath(QStringLiteral("data/big.iso")).toStdString(), 8'000'000);
  WriteSparseFile(root.filePath(QStringLiteral("data/readme.md")).toStdString(), 30'000);
  for (int i = 1; i <= 5; ++i) {
    WriteSparseFile(root.filePath(QStringLiteral("data/docs/note%1.txt").arg(i)).toStdString(), i * 20'000);
    WriteSparseFile(root.filePath(QStringLiteral("data/src/code%1.cpp").arg(i)).toStdString(), i * 15'000);
  }
  for (const char* shared : {"", "bin", "home", "config", "data-home", "cache", "data", "data/docs", "data/src"})
    Share(root.filePath(QString::fromLatin1(shared)));
  // A build folder other users cannot reach (below /root, say) keeps the program root.
  asNobody_ = geteuid() == 0 && OthersMayReach(folder_);
  // The runtime folder belongs to the user the program runs as, and to nobody else.
  const QByteArray runtime = root.filePath(QStringLiteral("runtime")).toLocal8Bit();
  if (asNobody_) (void)::chown(runtime.constData(), SecondUser().pw_uid, SecondUser().pw_gid);
  (void)::chmod(runtime.constData(), 0700);

  // A link keeps a hundred megabytes of debug information from being copied per case.
  const std::filesystem::path executable = root.filePath(QStringLiteral("veltrum")).toStdString();
  std::error_code failed;
  std::filesystem::create_hard_link(VELTRUM_EXECUTABLE, executable, failed);
  if (failed) std::filesystem::copy_file(VELTRUM_EXECUTABLE, executable, failed);
  if (failed) {
    error_ = QStringLiteral("cannot place the program: ") + QString::fromStdString(failed.message());
    return;
  }
  x_ = std::make_unique<TXSession>(folder_, TXSession::Options{screen, windowManager});
  if (x_->Display().isEmpty()) error_ = x_->Error();
}

TScreenSession::~TScreenSession() {
  if (program_.state() != QProcess::NotRunning) {
    program_.kill();
    program_.waitForFinished(kStartMs);
  }
}

void TScreenSession::ShowIn(QProcessEnvironment& environment) const { x_->ShowIn(environment); }

QString TScreenSession::Data() const { return QDir(folder_).filePath(QStringLiteral("data")); }
QString TScreenSession::BinFolder() const { return QDir(folder_).filePath(QStringLiteral("bin")); }
QString TScreenSession::SettingsFile() const { return QDir(folder_).filePath(QStringLiteral("Veltrum3.ini")); }
QString TScreenSession::UserSettingsFile() const {
  return QDir(folder_).filePath(QStringLiteral("config/Veltrum3/Veltrum3.ini"));
}

void TScreenSession::Share(const QString& path) {
  (void)::chmod(path.toLocal8Bit().constData(), QFileInfo(path).isDir() ? 0777 : 0666);
}

bool TScreenSession::Start(const QStringList& arguments) {
  if (!error_.isEmpty()) return false;
  if (QFile::exists(SettingsFile())) Share(SettingsFile());
  const QDir root(folder_);
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), BinFolder());
  environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data-home")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  x_->ShowIn(environment);
  environment.insert(QStringLiteral("VELTRUM_SCREEN_CHECK"), QStringLiteral("1"));
  // No desktop services: a command that needs one must say so in the window.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + root.filePath("no-bus"));
  environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
  environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
  program_.setProcessEnvironment(environment);
  program_.setWorkingDirectory(folder_);
  program_.setStandardErrorFile(root.filePath(QStringLiteral("program.log")), QIODevice::Append);
  if (asNobody_) {
    program_.setChildProcessModifier([nobody = SecondUserIds()] {
      if (!BecomeUser(nobody)) ::_exit(127);
    });
  }
  program_.start(root.filePath(QStringLiteral("veltrum")), arguments);
  if (!program_.waitForStarted(kStartMs)) {
    error_ = QStringLiteral("the program did not start");
    return false;
  }
  const QDeadlineTimer deadline(kStartMs);
  while (!deadline.hasExpired()) {
    const QJsonObject geometry = Ask(QStringLiteral("geometry"));
    if (geometry.contains(QStringLiteral("error"))) break;
    if (geometry[QStringLiteral("visible")].toBool()) {
      WaitSettled();
      return true;
    }
    QThread::msleep(kPollMs);
  }
  error_ = QStringLiteral("the window did not come up; see ") + root.filePath(QStringLiteral("program.log"));
  return false;
}

bool TScreenSession::Quit() {
  Key(QStringLiteral("alt+F4"));
  // It may have ended while the key was being confirmed.
  const bool ended = program_.state() == QProcess::NotRunning || program_.waitForFinished(kStartMs);
  if (!ended) program_.kill();
  return ended && program_.exitStatus() == QProcess::NormalExit;
}

QJsonObject TScreenSession::Ask(const QString& question) {
  if (program_.state() != QProcess::Running) return {{QStringLiteral("error"), QStringLiteral("not running")}};
  program_.write(question.toUtf8() + '\n');
  const QDeadlineTimer deadline(kAnswerMs);
  while (!program_.canReadLine() && !deadline.hasExpired() && program_.state() == QProcess::Running)
    program_.waitForReadyRead(100);
  if (!program_.canReadLine()) return {{QStringLiteral("error"), QStringLiteral("no answer to ") + question}};
  const QJsonObject answer = QJsonDocument::fromJson(program_.readLine()).object();
  return answer.isEmpty() ? QJsonObject{{QStringLiteral("error"), QStringLiteral("no JSON")}} : answer;
}

void TScreenSession::WaitSettled() {
  // Twice settled in a row: one answer may fall between a timer and the work it starts.
  int settled = 0;
  const QDeadlineTimer deadline(kSettleMs);
  while (settled < 2 && !deadline.hasExpired()) {
    const QJsonObject state = Ask(QStringLiteral("state"));
    if (state.contains(QStringLiteral("error"))) return;
    const bool idle = !state[QStringLiteral("busy")].toBool() && state[QStringLiteral("timers")].toArray().isEmpty();
    settled = idle ? settled + 1 : 0;
    QThread::msleep(kPollMs);
  }
}

QRect TScreenSession::WidgetRect(const QString& name) {
  return RectOf(Ask(QStringLiteral("widget ") + name)[QStringLiteral("global")]);
}

bool TScreenSession::WindowOpen(const QString& name) {
  const QJsonArray windows = Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray();
  return std::any_of(windows.begin(), windows.end(),
                     [&](const QJsonValue& window) { return window[QStringLiteral("name")].toString() == name; });
}

QRect TScreenSession::MenuEntryRect(const QString& owner, const QString& entry) {
  const QJsonObject widget = Ask(QStringLiteral("widget ") + owner);
  QJsonArray entries = widget[QStringLiteral("entries")].toArray();
  for (const QJsonValue& window : Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray()) {
    if (window[QStringLiteral("name")].toString() == owner) entries = window[QStringLiteral("entries")].toArray();
  }
  for (const QJsonValue& item : entries) {
    if (item[QStringLiteral("name")].toString() == entry) return RectOf(item[QStringLiteral("global")]);
  }
  return {};
}

QRect TScreenSession::ButtonRect(const QString& text, bool inActiveWindow) {
  for (const QJsonValue& window : Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray()) {
    if (inActiveWindow && !window[QStringLiteral("active")].toBool()) continue;
    for (const QJsonValue& button : window[QStringLiteral("buttons")].toArray()) {
      if (button[QStringLiteral("text")].toString().remove(u'&') == text)
        return RectOf(button[QStringLiteral("global")]);
    }
  }
  return {};
}

bool TScreenSession::WindowViewable(const QString& titlePattern) {
  return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern});
}

void TScreenSession::ActivateWindow(const QString& windowId) {
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId});
}

bool TScreenSession::Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), x_->Display());
  xdotool.setProcessEnvironment(environment);
  xdotool.start(QStringLiteral("xdotool"), arguments);
  return xdotool.waitForFinished(kAnswerMs) && xdotool.exitCode() == 0;
}

void TScreenSession::MovePointer(QPoint global) {
  // --sync waits for the pointer to move, which it never does when it is there already.
  if (global == pointer_) return;
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
           QString::number(global.y())});
  pointer_ = global;
}

void TScreenSession::Click(QPoint global, int button) {
  MovePointer(global);
  Xdotool({QStringLiteral("click"), QString::number(button)});
  Sync();  // the click reaches the program through the X server, the questions do not
}

void TScreenSession::ShiftWheel(QPoint global, int button, int turns) {
  MovePointer(global);
  Xdotool({QStringLiteral("keydown"), QStringLiteral("shift"), QStringLiteral("click"), QStringLiteral("--repeat"),
           QString::number(turns), QStringLiteral("--delay"), QStringLiteral("10"), QString::number(button),
           QStringLiteral("keyup"), QStringLiteral("shift")});
  Sync();
}

void TScreenSession::DoubleClick(QPoint global) {
  MovePointer(global);
  Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
           QStringLiteral("80"), QStringLiteral("1")});
  Sync();
}

void TScreenSession::Hover(QPoint global) {
  MovePointer(global);
  Sync();
}

void TScreenSession::Drag(QPoint from, QPoint to, const std::function<void()>& pressed) {
  MovePointer(from);
  Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  if (pressed) pressed();
  // Steps, so the program sees the motion a hand makes.
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    MovePointer(from + (to - from) * step / kSteps);
    Sync();
  }
  Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  Sync();
}

void TScreenSession::Press(QPoint global, int button) {
  MovePointer(global);
  Xdotool({QStringLiteral("mousedown"), QString::number(button)});
  Sync();
}

void TScreenSession::Release(int button) {
  Xdotool({QStringLiteral("mouseup"), QString::number(button)});
  Sync();
}

void TScreenSession::TypeWhileHeld(const QString& text) {
  WaitForKeyboard();
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
  Sync();
}

void TScreenSession::WaitForKeyboard() {
  WaitFor([this] { return Ask(QStringLiteral("state"))[QStringLiteral("keyboard")].toBool(); });
}

void TScreenSession::Key(const QString& keys) {
  WaitForKeyboard();
  Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys.split(u' '));
  Sync();
}

void TScreenSession::KeysWhileBusy(const QString& keys, int delayMs) {
  WaitForKeyboard();
  Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"),
                      QString::number(delayMs)} +
          keys.split(u' '));
}

void TScreenSession::Type(const QString& text) {
  WaitForKeyboard();
  Xdotool({QStringLiteral("type"), QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"), QStringLiteral("20"),
           text});
  Sync();
}

void TScreenSession::ResizeWindow(QSize size) {
  const QJsonObject geometry = Ask(QStringLiteral("geometry"));
  const QString window = geometry[QStringLiteral("window")].toString();
  const auto clientSize = [this] { return RectOf(Ask(QStringLiteral("geometry"))[QStringLiteral("client")]).size(); };
  const QSize before = clientSize();
  Xdotool({QStringLiteral("windowsize"), window, QString::number(size.width()), QString::number(size.height())});
  // The window manager answers with a configure event; a size it refuses (below the
  // window's minimum) shows as some other new size.
  WaitFor([&] {
    const QSize now = clientSize();
    return now == size || now != before;
  });
  Sync();
}

void TScreenSession::Sync() { Ask(QStringLiteral("sync")); }

bool TScreenSession::WaitFor(const std::function<bool()>& condition, int deadlineMs) {
  const QDeadlineTimer deadline(deadlineMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

double TScreenSession::ProcessorSeconds() const {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(program_.processId()));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // The fields after the command's closing parenthesis; user and system time are the
  // 12th and 13th of them, in clock ticks.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

QString TScreenSession::AtRestFault() {
  WaitSettled();
  const double processorBefore = ProcessorSeconds();
  // A loaded machine's window manager may still be fitting the window in when the
  // program has settled: the frame counts once it is inside, or when the deadline passed.
  QRect frame, client, available;
  WaitFor([&] {
    const QJsonObject geometry = Ask(QStringLiteral("geometry"));
    frame = RectOf(geometry[QStringLiteral("frame")]);
    client = RectOf(geometry[QStringLiteral("client")]);
    available = RectOf(geometry[QStringLiteral("available")]);
    return available.contains(frame);
  });
  QStringList faults;
  if (!available.contains(frame))
    faults << QStringLiteral("the window %1 (client %2) exceeds the available screen %3")
                  .arg(Text(frame), Text(client), Text(available));
  for (int waited = 0; waited < kRestMs; waited += kRestSampleMs) {
    QThread::msleep(kRestSampleMs);
    const QRect now = RectOf(Ask(QStringLiteral("geometry"))[QStringLiteral("frame")]);
    if (now != frame) {
      faults << QStringLiteral("the window moved from %1 to %2 at rest").arg(Text(frame), Text(now));
      break;
    }
  }
  const double busy = ProcessorSeconds() - processorBefore;
  if (busy > kIdleSeconds)
    faults << QStringLiteral("%1 s of processor time in %2 s at rest").arg(busy).arg(kRestMs / 1000);
  return faults.join(QStringLiteral("; "));
}

QString TScreenSession::ScreenFault(const QString& name) {
  QString fault;
  WaitFor([&] {
    fault = ScreenFaultNow(name);
    return fault.isEmpty();
  });
  return fault;
}

QString TScreenSession::ScreenFaultNow(const QString& name) {
  const QString folder = OutputFolder("screens");
  const QJsonObject answer = Ask(QStringLiteral("compare %1 %2").arg(folder, name));
  if (answer.contains(QStringLiteral("error"))) return answer[QStringLiteral("error")].toString();
  if (!answer[QStringLiteral("grabbed")].toBool())
    return QStringLiteral("the X server gave no picture of the window (is it partly off the screen?)");
  const qint64 differing = answer[QStringLiteral("differing")].toInteger();
  if (differing == 0) return {};
  QStringList where;
  for (const QJsonValue& name : answer[QStringLiteral("where")].toArray()) where << name.toString();
  return QStringLiteral("%1 pixels on the screen differ from a fresh render, in %2 (%3); see %4/%5-*.png")
      .arg(differing)
      .arg(Text(RectOf(answer[QStringLiteral("box")])), where.join(QStringLiteral(", ")), folder, name);
}

QString TScreenSession::ClippedFault() {
  QStringList cut;
  for (const QJsonValue& cell : Ask(QStringLiteral("clipped"))[QStringLiteral("cells")].toArray()) {
    if (cell[QStringLiteral("edge")].toBool()) continue;  // the pane's edge: the view's scrolling
    cut << QStringLiteral("%1 \"%2\" cut on the %3")
               .arg(cell[QStringLiteral("view")].toString(), cell[QStringLiteral("text")].toString(),
                    cell[QStringLiteral("side")].toString());
  }
  return cut.join(QStringLiteral("; "));
}

QString TScreenSession::Shot(const QString& name) {
  const QString file = OutputFolder("shots") + u'/' + name + QStringLiteral(".png");
  Ask(QStringLiteral("shot ") + file);
  const QString extra = qEnvironmentVariable("VELTRUM_SHOTS_DIR");
  if (!extra.isEmpty() && QDir().mkpath(extra)) {
    QFile::remove(extra + u'/' + name + QStringLiteral(".png"));
    QFile::copy(file, extra + u'/' + name + QStringLiteral(".png"));
  }
  return file;
}

}  // namespace veltrum::testing
