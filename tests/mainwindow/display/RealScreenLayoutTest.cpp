// The window at the size it opens with, on the folders users scan: a tree shaped like
// /usr (long folder names, figures as wide as a system's, many file types, eleven
// thousand headers in one folder, dates of two-digit days) read by the real program on
// its own X server, on a large screen and a small one, in English and German. Every
// column of the folder tree and of the file-type table is in view from the first load,
// none cut, every title and figure whole, and the tree does not scroll sideways.
//
// And the keyboard while the treemap is redrawn: a key pressed again before the map of
// the first press is on screen is dropped, as it reached a window that had not yet shown
// what the first did.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RealScreenCase.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using namespace veltrum::testing;

// The invariants of every step (RealScreenTest.cpp): at rest, the screen equals a fresh
// render, no cell cut instead of elided; and a shot to look at.
void ExpectInvariants(TScreenSession& s, const QString& name) {
  s.WaitSettled();
  const QString rest = s.AtRestFault();
  EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
  const QString screen = s.ScreenFault(name);
  EXPECT_TRUE(screen.isEmpty()) << screen.toStdString();
  const QString clipped = s.ClippedFault();
  EXPECT_TRUE(clipped.isEmpty()) << clipped.toStdString();
  s.Shot(name);
}

// ---- A tree shaped like /usr ------------------------------------------------------------

void WriteFile(const QString& path, qint64 size, bool written = false) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  if (written) {
    file.write(QByteArray(static_cast<qsizetype>(size), 'x'));
  } else {
    ASSERT_TRUE(file.resize(size));  // sparse: its size without the room
  }
}

// A date of two-digit day and hours, as wide as a date is: what every entry was last
// changed at.
void DateEverything(const QString& root) {
  const QDateTime wide(QDate(2025, 12, 28), QTime(22, 58, 58));
  const timespec when{static_cast<time_t>(wide.toSecsSinceEpoch()), 0};
  const timespec times[2] = {when, when};
  QStringList paths{root};
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const QFileInfo info(paths[i]);
    if (info.isDir() && !info.isSymLink()) {
      for (const QString& name : QDir(paths[i]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        paths << paths[i] + u'/' + name;
    }
  }
  // Deepest first: dating a folder's entries would not change its own date, but keep it plain.
  for (qsizetype i = paths.size() - 1; i >= 0; --i)
    ASSERT_EQ(::utimensat(AT_FDCWD, paths[i].toLocal8Bit().constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The folders of /usr/share and /usr/lib a system has, their names as long as those.
const QStringList kFolders = {
    QStringLiteral("x86_64-linux-gnu"),     QStringLiteral("gnome-control-center"), QStringLiteral("python3-setuptools"),
    QStringLiteral("libreoffice-common"),   QStringLiteral("fonts-dejavu-core"),    QStringLiteral("ca-certificates"),
    QStringLiteral("ghostscript-fonts"),    QStringLiteral("perl5"),                QStringLiteral("icons"),
    QStringLiteral("locale"),               QStringLiteral("doc"),                  QStringLiteral("man"),
    QStringLiteral("zoneinfo"),             QStringLiteral("package-lists"),        QStringLiteral("i18n"),
    QStringLiteral("mime"),                 QStringLiteral("applications"),         QStringLiteral("pixmaps"),
    QStringLiteral("bash-completion"),      QStringLiteral("dbus-1"),               QStringLiteral("include"),
};

// The extensions of a system's files, forty-eight of them.
const QStringList kExtensions = {
    QStringLiteral("so"),   QStringLiteral("a"),    QStringLiteral("h"),    QStringLiteral("py"),   QStringLiteral("pyc"),
    QStringLiteral("mo"),   QStringLiteral("gz"),   QStringLiteral("png"),  QStringLiteral("svg"),  QStringLiteral("ttf"),
    QStringLiteral("xml"),  QStringLiteral("html"), QStringLiteral("js"),   QStringLiteral("json"), QStringLiteral("txt"),
    QStringLiteral("pm"),   QStringLiteral("pl"),   QStringLiteral("jar"),  QStringLiteral("conf"), QStringLiteral("desktop"),
    QStringLiteral("1"),    QStringLiteral("3"),    QStringLiteral("5"),    QStringLiteral("8"),    QStringLiteral("qm"),
    QStringLiteral("css"),  QStringLiteral("md"),   QStringLiteral("tsv"),  QStringLiteral("vim"),  QStringLiteral("inc"),
    QStringLiteral("pas"),  QStringLiteral("pp"),   QStringLiteral("rb"),   QStringLiteral("sh"),   QStringLiteral("bz2"),
    QStringLiteral("xz"),   QStringLiteral("zip"),  QStringLiteral("pdf"),  QStringLiteral("ps"),   QStringLiteral("pem"),
    QStringLiteral("crt"),  QStringLiteral("icc"),  QStringLiteral("dat"),  QStringLiteral("bin"),  QStringLiteral("cache"),
    QStringLiteral("list"), QStringLiteral("rules"), QStringLiteral("service"),
};

// The tree, below the session's data: each folder with files of several types; sizes of
// a system's (a library of a gigabyte, sparse, and a folder of a thousand megabytes, the
// widest a size gets in dynamic units), a folder of real data near a megabyte (its
// allocated size as wide), and eleven thousand headers in include (counts of five
// digits). Returns its root.
QString WriteUsrLikeTree(TScreenSession& s) {
  const QString usr = s.Data() + QStringLiteral("/usr");
  for (qsizetype f = 0; f < kFolders.size(); ++f) {
    const QString folder = usr + u'/' + kFolders[f];
    EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (int i = 0; i < 6; ++i) {
      const QString& extension = kExtensions[(f * 6 + i) % kExtensions.size()];
      WriteFile(folder + QStringLiteral("/file%1.%2").arg(i).arg(extension), 1'000 * (f + 1) * (i + 3));
    }
    WriteFile(folder + QStringLiteral("/sub/data.bin"), 4'096);
  }
  WriteFile(usr + QStringLiteral("/x86_64-linux-gnu/libLLVM-15.so.1"), 1'073'741'800);
  for (const char* file : {"/python3-setuptools/_distutils.so", "/python3-setuptools/wheel.pyc",
                           "/python3-setuptools/setup.py"})
    WriteFile(usr + QLatin1String(file), 351'000'000);
  for (const char* file : {"/zoneinfo/tzdata.zi", "/zoneinfo/zone1970.tab", "/zoneinfo/leapseconds.list"})
    WriteFile(usr + QLatin1String(file), 348'000, true);
  for (int i = 0; i < 11'111; ++i)
    WriteFile(usr + QStringLiteral("/include/header%1.h").arg(i, 5, 10, QLatin1Char('0')), 1'000 + i);
  DateEverything(usr);
  return usr;
}

// ---- The default layout --------------------------------------------------------------

// The names the tree shows below its root (whose name is a whole path), as drawn.
QStringList NamesBelowTheRoot(TScreenSession& s) {
  QStringList names;
  for (const QString& shown : CheckedTexts(s, QStringLiteral("vst"), TTreeEdge::Checked)) {
    if (!IsFigure(shown) && !shown.startsWith(u'/') && !shown.isEmpty()) names << shown;
  }
  return names;
}

// Whether `check` passes, its failures kept from the test's own.
bool Passes(const std::function<void()>& check) {
  ::testing::TestPartResultArray failures;
  {
    const ::testing::ScopedFakeTestPartResultReporter quiet(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    check();
  }
  return failures.size() == 0;
}

struct TLayoutCase {
  std::string Name;
  QSize Screen;
  QString Language;  // empty: the program's own English
};

void PrintTo(const TLayoutCase& c, std::ostream* out) { *out << c.Name; }

class DefaultLayout : public ::testing::TestWithParam<TLayoutCase> {};

// The window opens at its designed size on either screen, and shows every column of both
// views in full, from the first load. In bytes and in kilobytes, whose figures are wider,
// the tree's names never widen for them: they give way, down to the first letters of
// every name, and only then does the tree scroll sideways.
TEST_P(DefaultLayout, ShowsEveryColumnOnAFolderLikeUsr) {
  const TLayoutCase& c = GetParam();
  TScreenSession s(c.Screen);
  ASSERT_TRUE(s.Error().isEmpty()) << s.Error().toStdString();
  ShareShippedLanguages(s);
  WriteSettings(s, c.Language.isEmpty() ? QString() : QStringLiteral("language=%1\n").arg(c.Language));
  const QString usr = WriteUsrLikeTree(s);
  ASSERT_TRUE(s.Start({usr})) << s.Error().toStdString();
  const auto everyColumn = [&] {
    EXPECT_EQ(ClientRect(s).size(), QSize(1264, 741));
    for (const QString& view : {QStringLiteral("vst"), QStringLiteral("vstExt")}) {
      ExpectColumnsInView(s, view);
      ExpectTitlesWhole(s, view);
    }
    ExpectFiguresWhole(s);
    // The tree shows its first column at its left edge: it does not scroll sideways.
    const QJsonObject tree = s.Ask(QStringLiteral("widget vst"));
    EXPECT_EQ(HeaderCell(s, QStringLiteral("vst"), 0).left(), tree[QStringLiteral("viewport")].toArray()[0].toInt());
  };
  const auto expectEveryColumn = [&](const char* step) {
    SCOPED_TRACE(step);
    s.WaitSettled();
    s.WaitFor([&] { return Passes(everyColumn); });
    everyColumn();
    ExpectInvariants(s, QString::fromStdString("DefaultLayout-" + c.Name + '-' + step));
  };
  expectEveryColumn("scanned");
  // Wider figures: every column stays in view where the names can give way for them with
  // every name still showing its first letters; where they cannot, the tree scrolls, its
  // names cut short rather than holding room they do not need.
  const auto expectNamesGiveWay = [&](const char* step) {
    SCOPED_TRACE(step);
    s.WaitSettled();
    const auto namesCut = [&] {
      const QStringList names = NamesBelowTheRoot(s);
      return std::any_of(names.begin(), names.end(), [](const QString& name) { return name.endsWith(u'\u2026'); });
    };
    const auto fitted = [&] { return Passes([&] { ExpectColumnsInView(s, QStringLiteral("vst")); }) || namesCut(); };
    EXPECT_TRUE(s.WaitFor(fitted)) << "a column is out of view beside names that hold room they do not need";
    for (const QString& view : {QStringLiteral("vst"), QStringLiteral("vstExt")}) ExpectTitlesWhole(s, view);
    ExpectColumnsInView(s, QStringLiteral("vstExt"));
    ExpectFiguresWhole(s);
    for (const QString& name : NamesBelowTheRoot(s)) {
      EXPECT_FALSE(name.endsWith(u'\u2026') && name.size() < 4) << "vst shows a name as " << name.toStdString();
    }
    ExpectInvariants(s, QString::fromStdString("DefaultLayout-" + c.Name + '-' + step));
  };
  ChooseUnit(s, "actDisplayBytes");
  expectNamesGiveWay("bytes");
  ChooseUnit(s, "actDisplayKB");
  expectNamesGiveWay("kilobytes");
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultLayout,
                         ::testing::Values(TLayoutCase{"Large", {1920, 1080}, {}},
                                           TLayoutCase{"LargeInGerman", {1920, 1080}, QStringLiteral("de")},
                                           TLayoutCase{"Small", {1280, 800}, {}},
                                           TLayoutCase{"SmallInGerman", {1280, 800}, QStringLiteral("de")}),
                         [](const ::testing::TestParamInfo<TLayoutCase>& info) { return info.param.Name; });

// ---- Keys typed during a redraw --------------------------------------------------------

// The path above the map: the folder it is zoomed into, between brackets.
std::string ZoomLabel(TScreenSession& s) {
  return s.Ask(QStringLiteral("widget lblTreemapPath"))[QStringLiteral("text")].toString().toStdString();
}

std::string Zoomed(const QString& path) { return (u'[' + path + u']').toStdString(); }

// Zoomed two levels down, the user presses Unzoom (F11) twice, 15 ms apart, the second
// while the map of the first is drawn: the map goes up one level, not two, and a key
// pressed once it is shown goes up the next.
TEST(KeysDuringARedraw, AreDroppedOnceTheMapIsShown) {
  TScreenSession s;
  ASSERT_TRUE(s.Error().isEmpty()) << s.Error().toStdString();
  const QString deep = s.Data() + QStringLiteral("/docs/a/b");
  ASSERT_TRUE(QDir().mkpath(deep));
  for (int i = 0; i < 3; ++i) {
    QFile file(deep + QStringLiteral("/part%1.bin").arg(i));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(50'000 * (i + 1)));
  }
  ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
  // docs, a and b opened and b selected, as a person does: a click on the row, then Right.
  for (const QString& folder : {QStringLiteral("/docs"), QStringLiteral("/docs/a")}) {
    ASSERT_TRUE(s.WaitFor([&] { return !RowRect(s, s.Data() + folder).isNull(); }));
    ClickRow(s, s.Data() + folder);
    s.Key(QStringLiteral("Right"));
  }
  ASSERT_TRUE(s.WaitFor([&] { return !RowRect(s, deep).isNull(); }));
  ClickRow(s, deep);
  s.Key(QStringLiteral("F10"));
  ASSERT_TRUE(s.WaitFor([&] { return ZoomLabel(s) == Zoomed(deep); })) << ZoomLabel(s);
  s.WaitSettled();

  // The next drawing keeps the window busy until the second key has reached it.
  const QString held = s.Folder() + QStringLiteral("/drawing-held");
  ASSERT_TRUE(QFile(held).open(QIODevice::WriteOnly));
  ASSERT_TRUE(s.Ask(QStringLiteral("holddraw ") + held)[QStringLiteral("held")].toBool());
  s.KeysWhileBusy(QStringLiteral("F11 F11"), 15);
  ASSERT_TRUE(QFile::remove(held));
  s.Sync();
  s.WaitSettled();
  EXPECT_EQ(ZoomLabel(s), Zoomed(s.Data() + QStringLiteral("/docs/a"))) << "the second key unzoomed again";
  ExpectInvariants(s, QStringLiteral("KeysDuringARedraw-dropped"));

  s.Key(QStringLiteral("F11"));
  EXPECT_TRUE(s.WaitFor([&] { return ZoomLabel(s) == Zoomed(s.Data() + QStringLiteral("/docs")); }))
      << "a key after the map was shown did not reach the window: " << ZoomLabel(s);
  ExpectInvariants(s, QStringLiteral("KeysDuringARedraw-next-key"));
}

}  // namespace
