// The real program as a user starts it: a copy of the executable in a temporary folder
// (so its portable settings file is the test's own), a clean environment, and for the
// window an X server of its own (Xvfb) with Qt's xcb platform.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/XSession.h"
#include "platform/desktop/DesktopIntegration.h"
#include "storage/MemIniFile.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kDeadlineMs = 30000;

class ProgramProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    executable_ = InFolder("veltrum");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRUM_EXECUTABLE), executable_));
    for (const char* sub : {"home", "config", "data/applications", "data/mime/packages"}) {
      QDir(FolderPath()).mkpath(QString::fromLatin1(sub));
    }
  }

  QProcessEnvironment Environment() const {
    return veltrum::testing::UserEnvironment({InFolder("home"),
                                              InFolder("config"),
                                              InFolder("data"), FolderPath()});
  }

  struct Run {
    int exitCode = -1;
    QString standardError;
  };

  Run RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    const veltrum::testing::ProgramOutcome outcome =
        veltrum::testing::RunProgram(process, executable_, arguments, std::chrono::milliseconds(kDeadlineMs));
    return {outcome.ExitCode, QString::fromStdString(outcome.Errors)};
  }

  QString IniFileName() const { return InFolder("Veltrum3.ini"); }

  // Runs a command as nobody, as that user would in their own folders.
  static bool AsNobody(const QStringList& command) {
    std::string line;
    for (const QString& word : command) line += " \"" + word.toStdString() + "\"";
    return veltrum::testing::RunAsSecondUser(line) == 0;
  }
  // A folder of nobody's inside the test's folder, and a folder only root may enter
  // holding root's notes (readable by all, were the folder not closed).
  void MakeHeldAndPrivateFolders() {
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
    const passwd& nobody = veltrum::testing::SecondUser();
    const QByteArray held = InFolder("held").toLocal8Bit();
    ASSERT_EQ(::mkdir(held.constData(), 0755), 0);
    ASSERT_EQ(::chown(held.constData(), nobody.pw_uid, nobody.pw_gid), 0);
    QDir(FolderPath()).mkdir(QStringLiteral("private"));
    ASSERT_EQ(::chmod(InFolder("private").toLocal8Bit().constData(), 0700), 0);
    QFile notes(InFolder("private/notes"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("root's notes, no settings\n");
    notes.close();
  }
  // The names in one of the test's folders, in order, joined by blanks.
  std::string Entries(const char* folder) const {
    return QDir(InFolder(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char(' '))
        .toStdString();
  }
  std::u16string IniValue(const char16_t* key) const {
    return veltrum::storage::TMemIniFile(IniFileName().toStdU16String()).ReadString(u"frmVeltrumMain", key, u"<none>");
  }

  QString FolderPath() const { return QString::fromStdString(folder_.Path()); }
  QString InFolder(std::string_view name) const { return QString::fromStdString(folder_ / name); }

  veltrum::testing::TempFolder folder_;
  QString executable_;
};

TEST_F(ProgramProcess, SetLanguageStoresTheCodeAndEndsWithoutAWindow) {
  // No display at all: a window would fail, so success proves none was made.
  const Run run = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_EQ(IniValue(u"language"), u"de");
}

TEST_F(ProgramProcess, SetLanguageLeavesAReadOnlySettingsFileAsItWas) {
  // The window's rule: a settings file without its write bit is never replaced.
  const QByteArray before = "[frmVeltrumMain]\nlanguage=fr\n";
  QFile ini(IniFileName());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(before);
  ini.close();
  ASSERT_TRUE(ini.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const Run run = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("read-only"))) << run.standardError.toStdString();
  EXPECT_EQ(run.standardError.count(QLatin1Char('\n')), 1) << run.standardError.toStdString();
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), before);
  EXPECT_EQ(ini.permissions() & QFile::WriteOwner, 0);
}

// A copy in a folder where another user made the settings file a link to root's file:
// root's -setlanguage refuses the link, names it, and the file behind it stays.
TEST_F(ProgramProcess, SetLanguageNeverWritesThroughAnotherUsersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  const QByteArray before = "[frmVeltrumMain]\nlanguage=fr\n";
  QFile rootsFile(InFolder("roots.conf"));
  ASSERT_TRUE(rootsFile.open(QIODevice::WriteOnly));
  rootsFile.write(before);
  rootsFile.close();
  const QByteArray link = IniFileName().toLocal8Bit();
  ASSERT_EQ(::symlink(rootsFile.fileName().toLocal8Bit().constData(), link.constData()), 0);
  ASSERT_EQ(::lchown(link.constData(), 12345, 12345), 0);
  const Run run = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("symbolic link ") + IniFileName() +
                                         QStringLiteral(" belongs to another user")))
      << run.standardError.toStdString();
  EXPECT_EQ(run.standardError.count(QLatin1Char('\n')), 1) << run.standardError.toStdString();
  ASSERT_TRUE(rootsFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(rootsFile.readAll(), before);
}

// Root's copy runs from a folder of nobody's, who made its settings file a link to a
// file of root's in a folder nobody may not enter. Root's -setlanguage neither reads
// through that link nor copies anything into nobody's folder. Through root's own link
// in root's folder the file is read, and the copy of what holds no settings is kept
// beside the file itself, in root's folder, never in the program's.
TEST_F(ProgramProcess, SettingsReadsFollowOnlyTrustedLinksAndKeepNothingOutOfTheirFolder) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  const QString program = InFolder("held/veltrum");
  ASSERT_TRUE(QFile::copy(executable_, program));
  const QString ini = InFolder("held/Veltrum3.ini");
  const QString notes = InFolder("private/notes");
  ASSERT_TRUE(AsNobody({QStringLiteral("ln"), QStringLiteral("-s"), notes, ini}));
  executable_ = program;

  const Run refused = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.standardError.contains(QStringLiteral("symbolic link ") + ini +
                                             QStringLiteral(" belongs to another user (nobody)")))
      << refused.standardError.toStdString();
  EXPECT_EQ(Entries("held"), "Veltrum3.ini veltrum");
  EXPECT_EQ(Entries("private"), "notes");

  QDir(FolderPath()).mkdir(QStringLiteral("mine"));
  executable_ = InFolder("mine/veltrum");
  ASSERT_TRUE(QFile::copy(program, executable_));
  ASSERT_TRUE(QFile::link(notes, InFolder("mine/Veltrum3.ini")));  // root's own link, in root's folder
  const Run followed = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(followed.exitCode, 0) << followed.standardError.toStdString();
  EXPECT_TRUE(followed.standardError.contains(notes + QStringLiteral(".unreadable")))
      << followed.standardError.toStdString();
  EXPECT_EQ(Entries("mine"), "Veltrum3.ini veltrum");
  EXPECT_EQ(Entries("private"), "notes notes.unreadable");
}

// Root once made links in a folder of nobody's, to its notes and to its private folder;
// nobody renames them into the names root's runs write: an export, the settings file of
// a copy of the program in nobody's folder, the debug-log folder. Root's export,
// -setlanguage and debug log refuse each link for where it lies (a folder of nobody's),
// and nothing of root's changes; the export and the language name the link, end with 1.
TEST_F(ProgramProcess, RootsOldLinksMovedIntoItsWayByAnotherUserAreNotFollowed) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  ASSERT_TRUE(AsNobody({QStringLiteral("mkdir"), QStringLiteral("-p"), InFolder("held/old"),
                        InFolder("held/config/Veltrum3")}));
  const QString notes = InFolder("private/notes");
  for (const auto& [name, to] : {std::pair{"export", notes}, std::pair{"settings", notes},
                                 std::pair{"logs", InFolder("private")}}) {
    ASSERT_TRUE(QFile::link(to, InFolder("held/old/") + QLatin1String(name)));  // root's, made long ago
  }
  const QString report = InFolder("held/report.csv");
  const QString ini = InFolder("held/Veltrum3.ini");
  ASSERT_TRUE(AsNobody({QStringLiteral("mv"), InFolder("held/old/export"), report}));
  ASSERT_TRUE(AsNobody({QStringLiteral("mv"), InFolder("held/old/settings"), ini}));
  ASSERT_TRUE(AsNobody({QStringLiteral("mv"), InFolder("held/old/logs"), InFolder("held/config/Veltrum3/DebugLogs")}));
  const QString program = InFolder("held/veltrum");
  ASSERT_TRUE(QFile::copy(executable_, program));
  QProcessEnvironment environment = Environment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), InFolder("held/config"));

  const Run exported = RunProgram({QStringLiteral("--export=") + report, QStringLiteral("--debug"), InFolder("home")},
                                  environment);
  EXPECT_EQ(exported.exitCode, 1);
  const QString where = QStringLiteral(" is not followed: it lies in a folder of another user (nobody)");
  EXPECT_TRUE(exported.standardError.contains(QStringLiteral("symbolic link ") + report + where))
      << exported.standardError.toStdString();
  executable_ = program;
  const Run stored = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, environment);
  EXPECT_EQ(stored.exitCode, 1);
  EXPECT_TRUE(stored.standardError.contains(QStringLiteral("symbolic link ") + ini + where))
      << stored.standardError.toStdString();
  EXPECT_EQ(stored.standardError.count(QLatin1Char('\n')), 1) << stored.standardError.toStdString();
  EXPECT_EQ(Entries("private"), "notes");
  QFile kept(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "root's notes, no settings\n");
}

// Root once made hard links to its notes (open to root alone) in a folder of nobody's;
// nobody renames them into names root's runs write: an export, and the copy kept of a
// settings file that holds no settings (nobody's, in nobody's folder). Root's export is
// refused, saying why, and ends with 1; -setlanguage keeps its copy under the next free
// name and stores the language. Root's notes stay as they were.
TEST_F(ProgramProcess, RootsOldHardLinksMovedIntoItsWayByAnotherUserAreNotWrittenInto) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  const QString notes = InFolder("private/notes");
  ASSERT_EQ(::chmod(notes.toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(AsNobody({QStringLiteral("mkdir"), InFolder("held/old")}));
  const QString report = InFolder("held/report.csv");
  const QString ini = InFolder("held/Veltrum3.ini");
  for (const auto& [made, moved] : {std::pair{"held/old/export", report}, std::pair{"held/old/kept", ini + ".unreadable"}}) {
    ASSERT_EQ(::link(notes.toLocal8Bit().constData(), InFolder(made).toLocal8Bit().constData()), 0);  // long ago
    ASSERT_TRUE(AsNobody({QStringLiteral("mv"), InFolder(made), moved}));
  }
  ASSERT_EQ(veltrum::testing::RunAsSecondUser("printf \"no\\000settings\" > \"" + ini.toStdString() + "\""), 0);
  const QString program = InFolder("held/veltrum");
  ASSERT_TRUE(QFile::copy(executable_, program));

  const Run exported = RunProgram({QStringLiteral("--export=") + report, InFolder("home")}, Environment());
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_TRUE(exported.standardError.contains(
      QStringLiteral("Cannot replace ") + report +
      QStringLiteral(": it has other hard links and lies in a folder of another user (nobody)")))
      << exported.standardError.toStdString();
  executable_ = program;
  const Run stored = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(stored.exitCode, 0) << stored.standardError.toStdString();
  EXPECT_TRUE(stored.standardError.contains(ini + QStringLiteral(".unreadable.2"))) << stored.standardError.toStdString();
  QFile kept(ini + QStringLiteral(".unreadable.2"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("no\0settings", 11));
  EXPECT_EQ(Entries("private"), "notes");
  QFile rootsNotes(notes);
  ASSERT_TRUE(rootsNotes.open(QIODevice::ReadOnly));
  EXPECT_EQ(rootsNotes.readAll(), "root's notes, no settings\n");
}

// Root once made a folder of its own (0755) in nobody's folder, holding a copy of the
// program with its settings file, a hard link to root's private settings, and two
// exports, a symbolic and a hard link to root's private notes; nobody renames that
// folder. Every name in it is then nobody's doing: root's exports through either link
// and the language the copy stores are refused, naming the folder nobody may have put in
// the way, and end with 1; root's files stay as they were.
TEST_F(ProgramProcess, LinksInAFolderOfRootsThatAnotherUserRenamedAreNotWrittenThrough) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  const QByteArray notes = InFolder("private/notes").toLocal8Bit();
  const QByteArray settings = InFolder("private/settings").toLocal8Bit();
  QFile settingsFile(QString::fromLocal8Bit(settings));
  ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
  settingsFile.write("[frmVeltrumMain]\nlanguage=fr\n");
  settingsFile.close();
  for (const QByteArray& file : {notes, settings}) ASSERT_EQ(::chmod(file.constData(), 0600), 0);
  const QString keep = InFolder("held/keep");
  ASSERT_TRUE(QDir().mkdir(keep));
  ASSERT_TRUE(QFile::copy(executable_, keep + QStringLiteral("/veltrum")));
  ASSERT_EQ(::link(settings.constData(), (keep + QStringLiteral("/Veltrum3.ini")).toLocal8Bit().constData()), 0);
  ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(notes), keep + QStringLiteral("/report.csv")));
  ASSERT_EQ(::link(notes.constData(), (keep + QStringLiteral("/copy.csv")).toLocal8Bit().constData()), 0);
  const QString out = InFolder("held/out");
  ASSERT_TRUE(AsNobody({QStringLiteral("mv"), keep, out}));
  const QString where =
      QStringLiteral("lies inside ") + out + QStringLiteral(", a folder another user (nobody) may have put there");

  for (const auto& [file, told] : {std::pair{"/report.csv", "Cannot write %1/report.csv: the symbolic link "
                                                            "%1/report.csv is not followed: it "},
                                   std::pair{"/copy.csv", "Cannot replace %1/copy.csv: it has other hard links and "}}) {
    const Run exported =
        RunProgram({QStringLiteral("--export=") + out + QLatin1String(file), InFolder("home")}, Environment());
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.standardError.contains(QString::fromLatin1(told).arg(out) + where))
        << exported.standardError.toStdString();
  }
  executable_ = out + QStringLiteral("/veltrum");
  const Run stored = RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment());
  EXPECT_EQ(stored.exitCode, 1);
  EXPECT_TRUE(stored.standardError.contains(QStringLiteral("it has other hard links and ") + where))
      << stored.standardError.toStdString();

  QFile rootsNotes(QString::fromLocal8Bit(notes));
  ASSERT_TRUE(rootsNotes.open(QIODevice::ReadOnly));
  EXPECT_EQ(rootsNotes.readAll(), "root's notes, no settings\n");
  ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(settingsFile.readAll(), "[frmVeltrumMain]\nlanguage=fr\n");
}

// Another user holds the settings folder and made its instance lock and its debug-log
// folder links into a folder of root's: root's window start with --debug creates and
// writes nothing there, and still runs.
TEST_F(ProgramProcess, TheInstanceLockAndTheDebugLogFollowNoOtherUsersLink) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  const QString settingsFolder = InFolder("held/Veltrum3");
  ASSERT_TRUE(AsNobody({QStringLiteral("mkdir"), settingsFolder}));
  ASSERT_TRUE(AsNobody({QStringLiteral("ln"), QStringLiteral("-s"), InFolder("private/lock"),
                        settingsFolder + QStringLiteral("/VeltrumMutex.lock")}));
  ASSERT_TRUE(AsNobody({QStringLiteral("ln"), QStringLiteral("-s"), InFolder("private"),
                        settingsFolder + QStringLiteral("/DebugLogs")}));
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), InFolder("held"));
  server.ShowIn(environment);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(executable_, {QStringLiteral("--debug")});
  ASSERT_TRUE(program.waitForStarted(kDeadlineMs));
  QDir().mkpath(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots"));
  QProcess probe;
  probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE),
              {server.Display(), QStringLiteral(" - Veltrum"),
               QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/held-settings-folder.png"), QString::number(kDeadlineMs)});
  ASSERT_TRUE(probe.waitForFinished(kDeadlineMs + 5000));
  EXPECT_EQ(probe.exitCode(), 0) << program.readAllStandardError().toStdString();
  const bool ended = program.waitForFinished(kDeadlineMs);
  if (!ended) program.kill();
  EXPECT_TRUE(ended);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(Entries("private"), "notes");
}

// Root's settings lock where another user made the places it once used: a runtime
// folder of theirs (as under su, which keeps the variable) or, with none, their
// veltrum-0 folder in the temporary folder, each with a lock folder open to all. Nobody
// takes every lock file root makes there and holds its lock, then puts a link to root's
// notes at each name. Root's -setlanguage, unattended export and window all finish, with
// no wait on the lock told, store what they store and write nothing through a link; the
// window's debug log names the runtime folder passed over.
TEST_F(ProgramProcess, AnotherUsersLockOrLinkNeverStallsOrStopsRootsSettings) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  MakeHeldAndPrivateFolders();
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  const QString lockFolders = InFolder("held/run/Veltrum3-mutexes") + QLatin1Char(' ') +
                              InFolder("held/tmp/veltrum-0/Veltrum3-mutexes");
  ASSERT_TRUE(AsNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("700"), InFolder("held/run")}));
  ASSERT_TRUE(AsNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("777"), QStringLiteral("-p"),
                        InFolder("held/run/Veltrum3-mutexes"), InFolder("held/tmp/veltrum-0/Veltrum3-mutexes")}));
  // Nobody's own file, locked, in place of each lock file; then their link in its place.
  const QString takeOver = QStringLiteral(
      "for f in %1; do for g in \"$f\"/*; do [ -f \"$g\" ] || continue; rm -f \"$g\"; : > \"$g\"; "
      "exec {fd}<>\"$g\"; flock -x $fd; done; done; echo held; exec sleep 600").arg(lockFolders);
  const QString putLinks = QStringLiteral(
      "for f in %1; do for g in \"$f\"/*; do [ -f \"$g\" ] || continue; rm -f \"$g\"; ln -s %2 \"$g\"; done; done")
      .arg(lockFolders, InFolder("private/notes"));

  struct Place {
    const char* name;
    bool runtimeFolder;  // XDG_RUNTIME_DIR names nobody's folder; else it is unset
  };
  int stored = 0;
  for (const Place place : {Place{"nobody's runtime folder", true}, Place{"no runtime folder", false}}) {
    SCOPED_TRACE(place.name);
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("TMPDIR"), InFolder("held/tmp"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (place.runtimeFolder) environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), InFolder("held/run"));
    server.ShowIn(environment);
    const auto storeLanguage = [&] {
      const QString code = QStringLiteral("l%1").arg(++stored);
      const Run run = RunProgram({QStringLiteral("-setlanguage"), code}, environment);
      EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
      EXPECT_EQ(IniValue(u"language"), code.toStdU16String());
      return run.standardError;
    };
    storeLanguage();  // the lock files are made, wherever they lie

    const auto startAsNobody = [](QProcess& process, const QString& script) {
      process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                                QStringLiteral("--clear-groups"), QStringLiteral("bash"),
                                                QStringLiteral("-c"), script});
    };
    QProcess holder;
    startAsNobody(holder, takeOver);
    ASSERT_TRUE(holder.waitForReadyRead(kDeadlineMs)) << holder.readAllStandardError().toStdString();
    for (const char* threat : {"nobody holds the locks", "nobody's links at the locks' names"}) {
      SCOPED_TRACE(threat);
      // A log is named after the second its run started: one of an earlier case must not
      // be read for this one's.
      QDir(InFolder("config/Veltrum3/DebugLogs")).removeRecursively();
      if (std::string_view(threat).starts_with("nobody's links")) {
        holder.kill();
        holder.waitForFinished(kDeadlineMs);
        QProcess linker;
        startAsNobody(linker, putLinks);
        ASSERT_TRUE(linker.waitForFinished(kDeadlineMs));
        ASSERT_EQ(linker.exitCode(), 0) << linker.readAllStandardError().toStdString();
      }
      QStringList told{storeLanguage()};
      const Run exported = RunProgram({QStringLiteral("--export=") + InFolder("out.csv"), InFolder("home")}, environment);
      EXPECT_EQ(exported.exitCode, 0) << exported.standardError.toStdString();
      told << exported.standardError;
      ASSERT_TRUE(QFile::remove(InFolder("out.csv")));

      QProcess window;
      window.setProcessEnvironment(environment);
      window.start(executable_, {QStringLiteral("--debug")});
      QProcess probe;
      probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE), {server.Display(), QStringLiteral(" - Veltrum"),
                                                        InFolder("shot.png"), QString::number(kDeadlineMs)});
      ASSERT_TRUE(probe.waitForFinished(kDeadlineMs + 5000));
      EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
      const bool ended = window.waitForFinished(kDeadlineMs);
      if (!ended) window.kill();
      EXPECT_TRUE(ended) << "the window did not close";
      EXPECT_EQ(window.exitCode(), 0);
      told << QString::fromUtf8(window.readAllStandardError());
      EXPECT_NE(IniValue(u"FormWidth"), u"<none>");
      ASSERT_TRUE(QFile::remove(IniFileName()));

      for (const QString& text : told) {
        EXPECT_FALSE(text.contains(QStringLiteral("Win32 error"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("lock of the settings"))) << text.toStdString();
      }
      const QDir logs(InFolder("config/Veltrum3/DebugLogs"));
      const QStringList logNames = logs.entryList(QDir::Files, QDir::Time);
      ASSERT_FALSE(logNames.isEmpty());
      QFile log(logs.filePath(logNames.front()));
      ASSERT_TRUE(log.open(QIODevice::ReadOnly));
      EXPECT_EQ(log.readAll().contains("the runtime folder " + InFolder("held/run").toUtf8() +
                                       " belongs to another user (nobody)"),
                place.runtimeFolder);
      EXPECT_EQ(Entries("private"), "notes");
    }
  }
}

// Another process of root's own holds the settings lock and does not let go (hung on a
// dead mount), or was stopped (Ctrl+Z, SIGSTOP) right after it took the lock's users
// file exclusively, as a run does for an instant when it joins the lock: -setlanguage
// and the unattended export wait for it a few seconds at most, then store and export
// all the same and say why on standard error.
TEST_F(ProgramProcess, ALockHeldPastItsBoundIsToldAndTheRunGoesOn) {
  ASSERT_EQ(RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("de")}, Environment()).exitCode, 0);
  const QDir locks(InFolder("Veltrum3-mutexes"));
  ASSERT_EQ(locks.entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1)
      << "the settings lock lies in the runtime folder";
  struct Holder {
    const char* name;
    const char* file;
    const char* script;  // holds the file's lock, says so, then waits or stops itself
  };
  const Holder holders[] = {
      {"the lock held", "*.lock", "exec {fd}<>\"$0\"; flock -x $fd; echo held; exec sleep 600"},
      {"the users file held by a stopped run", "*.users", "exec {fd}<>\"$0\"; flock -x $fd; echo held; kill -STOP $$"},
  };
  int stored = 0;
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    QProcess held;
    held.start(QStringLiteral("bash"), {QStringLiteral("-c"), QLatin1String(holder.script),
                                        locks.filePath(locks.entryList({QLatin1String(holder.file)}, QDir::Files)[0])});
    ASSERT_TRUE(held.waitForReadyRead(kDeadlineMs));

    const QString code = QStringLiteral("l%1").arg(++stored);
    const Run language = RunProgram({QStringLiteral("-setlanguage"), code}, Environment());
    EXPECT_EQ(language.exitCode, 0) << language.standardError.toStdString();
    EXPECT_EQ(IniValue(u"language"), code.toStdU16String());
    const Run exported = RunProgram({QStringLiteral("--export=") + InFolder("out.csv"), InFolder("home")}, Environment());
    EXPECT_EQ(exported.exitCode, 0) << exported.standardError.toStdString();
    EXPECT_TRUE(QFile::remove(InFolder("out.csv")));
    for (const QString& told : {language.standardError, exported.standardError}) {
      EXPECT_TRUE(told.contains(QStringLiteral("Another process has held the lock of the settings \"") + IniFileName()))
          << told.toStdString();
    }
    held.kill();
    held.waitForFinished(kDeadlineMs);
  }
}

// A run of the user's stopped (Ctrl+Z, SIGSTOP) right after it took the settings lock's
// users file, as a run does for an instant when it joins the lock. A window started
// meanwhile reads the settings twice before it shows (for the language, then for the
// window) and waits for the lock one bound in all, which the debug log counts (a wait that
// reaches the bound says so there once); it tells it once, in the window (the box comes up
// before the window), and not on standard error as well.
TEST_F(ProgramProcess, AWindowStartWaitsForAStoppedLockHolderOneBoundAndTellsItOnce) {
  ASSERT_EQ(RunProgram({QStringLiteral("-setlanguage"), QStringLiteral("en")}, Environment()).exitCode, 0);
  const QDir locks(InFolder("Veltrum3-mutexes"));
  const QStringList users = locks.entryList({QStringLiteral("*.users")}, QDir::Files);
  ASSERT_EQ(users.size(), 1) << "the settings lock's";
  QProcess held;
  held.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec {fd}<>\"$0\"; flock -x $fd; echo held; kill -STOP $$"),
                                      locks.filePath(users[0])});
  ASSERT_TRUE(held.waitForReadyRead(kDeadlineMs));
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  server.ShowIn(environment);
  QProcess window;
  window.setProcessEnvironment(environment);
  window.start(executable_, {QStringLiteral("--debug")});
  ASSERT_TRUE(window.waitForStarted(kDeadlineMs));
  QDir().mkpath(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots"));
  for (const auto& [title, shot] : {std::pair{"=Veltrum", "lock-held-box.png"}, std::pair{" - Veltrum", "lock-held-window.png"}}) {
    QProcess probe;
    probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE), {server.Display(), QLatin1String(title),
                                                      QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/") + QLatin1String(shot),
                                                      QString::number(kDeadlineMs)});
    ASSERT_TRUE(probe.waitForFinished(kDeadlineMs + 5000));
    EXPECT_EQ(probe.exitCode(), 0) << "no window titled \"" << title << "\"";
  }
  const bool ended = window.waitForFinished(kDeadlineMs);
  if (!ended) window.kill();
  held.kill();
  held.waitForFinished(kDeadlineMs);
  ASSERT_TRUE(ended) << "the window did not close";
  const QString told = QString::fromUtf8(window.readAllStandardError());
  EXPECT_EQ(window.exitCode(), 0) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("lock of the settings"))) << told.toStdString();
  const QDir logs(InFolder("config/Veltrum3/DebugLogs"));
  const QStringList logNames = logs.entryList(QDir::Files, QDir::Time);
  ASSERT_EQ(logNames.size(), 1);
  QFile log(logs.filePath(logNames.front()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll().count("Another process has held the lock of the settings"), 1);
}

// The window under a limit the machine sets, in a child run as a user of its own (the
// process limit counts every thread of the user's programs, and does not bind root):
// too few threads or open files for the window is told on standard error and, where a
// message box can still show, in one; the run ends with 1 in time, never hangs or aborts.
// The limit that let too few threads start is the one named: the process limit, or the
// limit of address space, which a stack limit of a gigabyte (each thread's stack) fills
// after one thread: told before any thread starts.
TEST_F(ProgramProcess, TooFewThreadsOrFilesForTheWindowAreToldAndEndWithOne) {
  if (!veltrum::testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, setpriv and prlimit";
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
  const uid_t spare = 200000 + static_cast<uid_t>(::getpid() % 100000);  // a user no one else is
  const QString user = QString::number(spare);
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  const QString runtime = InFolder("runtime-" + user.toStdString());  // that user's own
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(::chown(runtime.toLocal8Bit().constData(), spare, spare), 0);
  ASSERT_EQ(::chmod(runtime.toLocal8Bit().constData(), 0700), 0);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  server.ShowIn(environment);
  QDir().mkpath(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots"));
  struct Case {
    const char* limit;
    const char* told;
    bool messageBox;
  };
  for (const Case& c : {Case{"--nproc=1", "(ulimit -u)", false},
                        Case{"--nproc=3", "(ulimit -u)", true}, Case{"--nofile=20", "too few files", false},
                        Case{"--stack=1073741824 --as=2147483648", "(ulimit -v)", false}}) {
    SCOPED_TRACE(c.limit);
    QProcess program;
    program.setProcessEnvironment(environment);
    const QStringList limited = QStringList{QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                                            QStringLiteral("--clear-groups"), QStringLiteral("prlimit")} +
                                QString::fromLatin1(c.limit).split(QLatin1Char(' ')) + QStringList{executable_};
    program.start(QStringLiteral("setpriv"), limited);
    ASSERT_TRUE(program.waitForStarted(kDeadlineMs));
    if (c.messageBox) {
      QProcess probe;
      probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE),
                  {server.Display(), QStringLiteral("Veltrum"),
                   QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/too-few-threads.png"), QString::number(kDeadlineMs)});
      ASSERT_TRUE(probe.waitForFinished(kDeadlineMs + 5000));
      EXPECT_EQ(probe.exitCode(), 0) << "no message box";
    }
    const bool ended = program.waitForFinished(kDeadlineMs);
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the program did not end in time";
    const QString told = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << told.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
    EXPECT_EQ(told.count(QLatin1Char('\n')), 1) << told.toStdString();
  }
}

// The window under an address-space limit (ulimit -v), from one that leaves no room for
// a message box to one the window fits in: never an abort or a crash. Too little for the
// window is refused with one line naming the limit (and a box where one fits, closed
// here); with room enough the window shows and closes, or the run ends with 1 and "Out
// of memory".
TEST_F(ProgramProcess, AnAddressSpaceLimitIsToldOrBorneNeverAnAbort) {
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  server.ShowIn(environment);
  ASSERT_TRUE(QDir().mkpath(InFolder("data/docs")));
  QFile note(InFolder("data/docs/note.txt"));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("a small target");
  note.close();
  QDir().mkpath(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots"));
  for (const int mebibytes : {110, 160, 225, 240, 300, 600, 1024}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("prlimit"),
                  {QStringLiteral("--as=%1").arg(qint64(mebibytes) << 20), executable_, InFolder("data")});
    ASSERT_TRUE(program.waitForStarted(kDeadlineMs));
    // A window or a box, when one shows, is closed as a user closes it.
    QProcess probe;
    probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE),
                {server.Display(), QStringLiteral("Veltrum"),
                 QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/address-space-%1.png").arg(mebibytes),
                 QString::number(kDeadlineMs)});
    const bool ended = program.waitForFinished(kDeadlineMs + 5000);
    if (!ended) program.kill();
    probe.kill();
    probe.waitForFinished(kDeadlineMs);
    ASSERT_TRUE(ended) << "the program did not end in time";
    const QString told = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("terminate called"))) << told.toStdString();
    if (program.exitCode() == 0) continue;  // the window showed and closed
    EXPECT_EQ(program.exitCode(), 1) << told.toStdString();
    const QStringList lines = told.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Veltrum: "));
    ASSERT_EQ(lines.size(), 1) << told.toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("(ulimit -v)")) || lines[0] == QLatin1String("Veltrum: Out of memory"))
        << told.toStdString();
  }
}

TEST_F(ProgramProcess, SetLanguageAloneStartsNormallyAndNamesTheUnattendedExport) {
  const Run run = RunProgram({QStringLiteral("-SetLanguage")}, Environment());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("no display"))) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("--export="))) << run.standardError.toStdString();
  EXPECT_EQ(run.standardError.count(QLatin1Char('\n')), 1);
  EXPECT_FALSE(QFile::exists(IniFileName()));
}

TEST_F(ProgramProcess, UninstallRemovesOnlyOurDesktopFilesAndCreatesNoSettings) {
  const std::string data = InFolder("data").toStdString();
  veltrum::platform::TMessageText error;
  ASSERT_TRUE(veltrum::platform::InstallDesktopIntegration(data, "/opt/veltrum/veltrum", error)) << error.English();
  const veltrum::platform::DesktopIntegrationPaths ours = veltrum::platform::IntegrationPathsIn(data);
  const QString foreign = InFolder("data/applications/other.desktop");
  QFile created(foreign);
  ASSERT_TRUE(created.open(QIODevice::WriteOnly));
  created.close();

  const Run run = RunProgram({QStringLiteral("-UNINSTALL")}, Environment());
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ours.desktopEntry)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ours.mimePackage)));
  EXPECT_TRUE(QFile::exists(foreign));
  EXPECT_FALSE(QFile::exists(IniFileName()));
}

// A dump in German of an image whose boot sector says NTFS and whose sectors cannot be:
// the one line on standard error is German throughout, the frame that names the image
// and the volume's own reason in it.
TEST_F(ProgramProcess, AnUnattendedDumpTellsTheVolumesReasonInTheChosenLanguage) {
  ASSERT_TRUE(QFile::link(QFileInfo(QStringLiteral(VELTRUM_EXECUTABLE)).absolutePath() + QStringLiteral("/locale"),
                          InFolder("locale")));
  QFile ini(IniFileName());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[frmVeltrumMain]\nlanguage=de\n");
  ini.close();
  QByteArray boot(1 << 20, '\0');
  boot.replace(3, 8, "NTFS    ");
  QFile image(InFolder("image.img"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.write(boot);
  image.close();
  const Run run =
      RunProgram({QStringLiteral("--dumpmftfile=") + InFolder("out.mft"), InFolder("image.img")}, Environment());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.standardError.contains(QStringLiteral("konnten nicht gelesen werden: ungültige Sektorgröße")))
      << run.standardError.toStdString();
  EXPECT_FALSE(QFile::exists(InFolder("out.mft")));
}

TEST_F(ProgramProcess, UnattendedRunNeedsNoDisplayAndLeavesTheSettingsAlone) {
  const Run run = RunProgram({QStringLiteral("--export=") + InFolder("out.csv"),
                              InFolder("home")},
                             Environment());
  EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
  EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
  EXPECT_TRUE(QFile::exists(InFolder("out.csv")));
  EXPECT_FALSE(QFile::exists(IniFileName()));  // unattended runs leave the settings alone
}

// The top-left corners of the client areas the window manager manages, by the id of
// the process that owns each (_NET_WM_PID).
std::map<qint64, QPoint> ManagedWindowOrigins(const QString& display) {
  std::map<qint64, QPoint> origins;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(display.toLocal8Bit().constData(), nullptr), &xcb_disconnect);
  xcb_connection_t* x = connection.get();
  if (xcb_connection_has_error(x)) return origins;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const auto atom = [x](const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  };
  const auto values = [x](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->format != 32) return std::vector<std::uint32_t>();
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(first, first + xcb_get_property_value_length(reply.get()) / 4);
  };
  for (const std::uint32_t window : values(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
    const std::vector<std::uint32_t> pid = values(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr), &std::free);
    if (!pid.empty() && place) origins[pid.front()] = QPoint(place->dst_x, place->dst_y);
  }
  return origins;
}

// A second window of the program opens a step (32 pixels) right of and below the first,
// whether or not a place for the window is stored: on a first run too, where the first
// window is centred and the second must not cover its title.
TEST_F(ProgramProcess, ASecondWindowOpensAStepFromTheFirst) {
  const veltrum::testing::TXSession server(FolderPath(), {.WindowManager = true});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  server.ShowIn(environment);
  const std::pair<const char*, const char*> cases[] = {
      {"first run", ""},
      {"stored place", "[frmVeltrumMain]\nNormPos=120,90,1120,790\nFormWidth=1000\nFormHeight=700\n"}};
  for (const auto& [name, settings] : cases) {
    SCOPED_TRACE(name);
    QFile ini(IniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(settings);
    ini.close();
    QProcess first, second;
    std::map<qint64, QPoint> origins;
    const auto shown = [&](const QProcess& program) {
      origins = ManagedWindowOrigins(server.Display());
      return origins.contains(program.processId());
    };
    const auto waitUntil = [](const std::function<bool()>& condition) {
      const QDeadlineTimer deadline(kDeadlineMs);
      while (!condition() && !deadline.hasExpired()) QThread::msleep(50);
    };
    for (QProcess* program : {&first, &second}) {
      program->setProcessEnvironment(environment);
      program->start(executable_, {});
      ASSERT_TRUE(program->waitForStarted(kDeadlineMs));
      waitUntil([&] { return shown(*program); });
      ASSERT_TRUE(shown(*program)) << "no window of the program came up";
    }
    // The window manager may place a window in a few steps: its last place counts.
    waitUntil([&] { return shown(second) && origins[second.processId()] - origins[first.processId()] == QPoint(32, 32); });
    EXPECT_EQ(origins[second.processId()] - origins[first.processId()], QPoint(32, 32));
    for (QProcess* program : {&second, &first}) {
      program->kill();
      program->waitForFinished(kDeadlineMs);
    }
  }
}

TEST_F(ProgramProcess, WindowMapsOnARealXServerAndClosesCleanly) {
  const veltrum::testing::TXSession server(FolderPath(), {});
  ASSERT_FALSE(server.Display().isEmpty()) << server.Error().toStdString();
  QProcessEnvironment environment = Environment();
  server.ShowIn(environment);
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(executable_, {});
  ASSERT_TRUE(program.waitForStarted(kDeadlineMs));

  const QString shot = QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots/xvfb-screen.png");
  QDir().mkpath(QStringLiteral(VELTRUM_TEST_BINARY_DIR "/shots"));
  QProcess probe;
  probe.start(QStringLiteral(VELTRUM_SCREEN_PROBE),
              {server.Display(), QStringLiteral(" - Veltrum"), shot, QString::number(kDeadlineMs)});
  ASSERT_TRUE(probe.waitForFinished(kDeadlineMs + 5000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString()
                                 << program.readAllStandardError().toStdString();

  const bool ended = program.waitForFinished(kDeadlineMs);
  if (!ended) program.kill();
  EXPECT_TRUE(ended) << "the window did not close: " << program.readAllStandardError().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(shot));
  EXPECT_NE(IniValue(u"FormWidth"), u"<none>");  // a window session saves on close
}

}  // namespace
