// The window on a real X server as a person meets it: the veltrum executable on its own
// Xvfb with openbox, driven through the X server, with a fresh settings file. Every case
// is a few steps; after each step the invariants hold:
//   at rest     the window's frame stays put for 2 s, lies within the screen's available
//               geometry, and the program uses no processor time meanwhile;
//   screen      what the X server shows equals a fresh render of the same widgets (a
//               region that was changed but never repainted fails);
//   no clipping no cell text of the views is cut instead of elided.
// A case may expect more of a step. To add a case: a row in Cases() with its arguments
// (and settings), and its steps: what a person does and what the window must show then.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScreenSession.h"

namespace {

using veltrum::testing::TScreenSession;

enum TInvariant : unsigned {
  kAtRest = 1u << 0,
  kScreen = 1u << 1,
  kNoClipping = 1u << 2,
  kAll = kAtRest | kScreen | kNoClipping,
  // A step that leaves a message box open: the window manager places the box, and where
  // it lies in the window's picture is the window manager's business.
  kUnderABox = kAtRest | kNoClipping,
};

using TAction = std::function<void(TScreenSession&)>;

struct TStep {
  TStep(std::string name, TAction act = {}, TAction expect = {}, unsigned invariants = kAll)
      : Name(std::move(name)), Act(std::move(act)), Expect(std::move(expect)), Invariants(invariants) {}
  std::string Name;
  TAction Act;     // empty: nothing (the state after start)
  TAction Expect;  // what the step shows besides the invariants
  unsigned Invariants;
};

struct TCase {
  std::string Name;
  // Writes what the case needs before the start; returns the program's arguments.
  std::function<QStringList(TScreenSession&)> Prepare;
  std::vector<TStep> Steps;
  bool NeedsOrdinaryUser = false;  // root has nothing to restart as
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

// ---- What a person does --------------------------------------------------------------

QPoint Centre(const QRect& rect) { return rect.center(); }

void ClickWidget(TScreenSession& s, const QString& name, int button = 1) {
  const QRect rect = s.WidgetRect(name);
  ASSERT_FALSE(rect.isNull()) << "no widget " << name.toStdString();
  s.Click(Centre(rect), button);
}

void ClickTab(TScreenSession& s, int index) {
  const QJsonArray tabs = s.Ask(QStringLiteral("widget PageControl1"))[QStringLiteral("tabs")].toArray();
  ASSERT_GT(tabs.size(), index);
  const QJsonArray r = tabs[index].toArray();
  s.Click(QPoint(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2));
}

QRect RowRect(TScreenSession& s, const QString& path) {
  const QJsonArray r = s.Ask(QStringLiteral("row vst ") + path)[QStringLiteral("global")].toArray();
  return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
}

// Clicks a row's name, left of the columns that follow it.
void ClickRow(TScreenSession& s, const QString& path, int button = 1) {
  const QRect row = RowRect(s, path);
  ASSERT_FALSE(row.isNull()) << "no visible row for " << path.toStdString();
  s.Click(QPoint(row.left() + 80, row.center().y()), button);
}

void ClickButton(TScreenSession& s, const QString& text) {
  const QRect button = s.ButtonRect(text);
  ASSERT_FALSE(button.isNull()) << "no button " << text.toStdString();
  s.Click(Centre(button));
}

void ChooseFromMenu(TScreenSession& s, const QString& menu, const QString& entry) {
  const QRect title = s.MenuEntryRect(QStringLiteral("MainMenu1"), menu);
  ASSERT_FALSE(title.isNull()) << "no menu " << menu.toStdString();
  s.Click(Centre(title));
  const QRect item = s.MenuEntryRect(menu, entry);
  ASSERT_FALSE(item.isNull()) << "no entry " << entry.toStdString();
  s.Click(Centre(item));
}

QRect HeaderCell(TScreenSession& s, const QString& view, int column) {
  const QJsonArray r = s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("header")].toArray()[column].toArray();
  return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

void WriteSettings(TScreenSession& s, const QString& keys) {
  QFile file(s.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
  QTextStream(&file) << "[frmVeltrumMain]\n" << keys;
}

// ---- What the window shows -----------------------------------------------------------

QJsonObject State(TScreenSession& s) { return s.Ask(QStringLiteral("state")); }

// Whether shown is whole, or whole but for a middle left out for an ellipsis.
bool ShowsWithEllipsis(const QString& shown, const QString& whole) {
  const qsizetype ellipsis = shown.indexOf(u'\u2026');
  if (ellipsis < 0) return shown == whole;
  return whole.startsWith(shown.left(ellipsis)) && whole.endsWith(shown.mid(ellipsis + 1)) &&
         shown.size() < whole.size();
}

// The program's other visible windows of one class ("QMessageBox", "QMenu", "QTipLabel").
std::vector<QJsonObject> Windows(TScreenSession& s, const QString& className) {
  std::vector<QJsonObject> found;
  for (const QJsonValue& window : s.Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray()) {
    if (window[QStringLiteral("class")].toString() == className) found.push_back(window.toObject());
  }
  return found;
}

void ExpectMessageBox(TScreenSession& s) {
  const std::vector<QJsonObject> boxes = Windows(s, QStringLiteral("QMessageBox"));
  ASSERT_EQ(boxes.size(), 1u) << "the failure is not told in the window";
  EXPECT_FALSE(boxes.front()[QStringLiteral("text")].toString().isEmpty());
}

// After a removal the file-type table and the treemap follow the new totals.
void ExpectBigFileGone(TScreenSession& s) {
  for (const QJsonValue& row : s.Ask(QStringLiteral("types"))[QStringLiteral("rows")].toArray())
    EXPECT_NE(row[QStringLiteral("ext")].toString(), QStringLiteral(".iso")) << "the file-type table still counts it";
  const QJsonObject map = s.Ask(QStringLiteral("treemap ") + s.Data() + QStringLiteral("/big.iso"));
  const QJsonArray cell = map[QStringLiteral("cell")].toArray();
  EXPECT_TRUE(cell.isEmpty() || cell[2].toDouble() * cell[3].toDouble() < 1.0)
      << "the treemap still draws it";
}

// ---- The cases -------------------------------------------------------------------------

QStringList ScanData(TScreenSession& s) { return {s.Data()}; }

std::vector<TCase> Cases() {
  const TStep scanned{"scanned", {}, [](TScreenSession& s) {
                        EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
                      }};
  // Shared by the steps of one case that compare a place before and after.
  auto remembered = std::make_shared<QRect>();
  return {
      {"FileViewAtRest", ScanData,
       {{"scanned", {}, [](TScreenSession& s) {
           // The target list names what was scanned, not the entry that asked for it.
           const QString shown = State(s)[QStringLiteral("target")].toString();
           EXPECT_TRUE(ShowsWithEllipsis(shown, s.Data())) << shown.toStdString();
         }},
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); },
         [](TScreenSession& s) { EXPECT_EQ(State(s)[QStringLiteral("page")].toInt(), 1); }}}},

      {"DamagedStoredSizeFitsTheScreen",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("FormWidth=35446\nFormHeight=20000\n"));
         return QStringList{};
       },
       {{"started", {}, {}}}},

      {"DeleteInTheTree", ScanData,
       {scanned,
        {"deleted", [](TScreenSession& s) {
           ClickRow(s, s.Data() + QStringLiteral("/big.iso"));
           s.Key(QStringLiteral("shift+Delete"));
           ClickButton(s, QStringLiteral("Yes"));
         },
         [](TScreenSession& s) {
           ASSERT_FALSE(QFile::exists(s.Data() + QStringLiteral("/big.iso")));
           ExpectBigFileGone(s);
         }}}},

      {"RemovedOutsideTheProgram", ScanData,
       {scanned,
        {"removed outside", [](TScreenSession& s) {
           ASSERT_TRUE(QFile::remove(s.Data() + QStringLiteral("/big.iso")));
           s.Pause(500);  // the monitor's report and the refresh timer
         },
         ExpectBigFileGone}}},

      {"OptionsRepaintTheViews", ScanData,
       {scanned,
        {"sizes in megabytes", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayMB"));
         }},
        {"colour-blind palette", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actSetColors"));
           ClickWidget(s, QStringLiteral("btnColorBlind"));
           ClickWidget(s, QStringLiteral("btnOK"));
         }},
        {"dark theme", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actSetColors"));
           ClickWidget(s, QStringLiteral("cbTheme"));
           s.Key(QStringLiteral("End Return"));
           ClickWidget(s, QStringLiteral("btnOK"));
         }}}},

      {"ColumnMoved", ScanData,
       {scanned,
        {"size column moved", [](TScreenSession& s) {
           // "Size" (column 2) dropped on the right half of "Allocated" (column 8), its neighbour.
           const QRect size = HeaderCell(s, QStringLiteral("vst"), 2);
           const QRect allocated = HeaderCell(s, QStringLiteral("vst"), 8);
           s.Drag(size.center(), QPoint(allocated.right() - 8, allocated.center().y()));
         },
         [](TScreenSession& s) {
           EXPECT_GT(HeaderCell(s, QStringLiteral("vst"), 2).left(), HeaderCell(s, QStringLiteral("vst"), 8).left());
         }}}},

      {"DesignedColumnOrder", ScanData,
       {{"scanned", {}, [](TScreenSession& s) {
           // Folder, % of Parent, Size, Allocated, Items, Files, Folders, Modified, Attributes.
           std::vector<int> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8};
           std::stable_sort(columns.begin(), columns.end(), [&s](int a, int b) {
             return HeaderCell(s, QStringLiteral("vst"), a).left() < HeaderCell(s, QStringLiteral("vst"), b).left();
           });
           EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 8, 7, 3, 6, 4, 5}));
         }},
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); },
         [](TScreenSession& s) {
           // File Name, Percent of Drive, Size, Allocated, Modified, Attributes.
           std::vector<int> columns = {0, 1, 2, 3, 4, 5};
           std::stable_sort(columns.begin(), columns.end(), [&s](int a, int b) {
             return HeaderCell(s, QStringLiteral("vstFiles"), a).left() <
                    HeaderCell(s, QStringLiteral("vstFiles"), b).left();
           });
           EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 5, 3, 4}));
         }}}},

      {"NumbersFitTheirColumnsAfterAScan",
       [](TScreenSession& s) {
         // Files and Items narrowed, Folders widened by the user; the type table's Files narrowed.
         WriteSettings(s, QStringLiteral("col3width=20\ncol7width=20\ncol6width=200\nextcol2width=20\n"));
         return ScanData(s);
       },
       {{"scanned", {}, [](TScreenSession& s) {
           const QJsonObject elided = s.Ask(QStringLiteral("elided"));
           ASSERT_TRUE(elided.contains(QStringLiteral("cells")));
           for (const QJsonValue& cell : elided[QStringLiteral("cells")].toArray()) {
             const QString text = cell[QStringLiteral("text")].toString();
             EXPECT_FALSE(text.startsWith(u'\u2026') && text.size() > 1 && text[1].isDigit())
                 << "a number is cut short in " << cell[QStringLiteral("view")].toString().toStdString() << ": "
                 << text.toStdString();
           }
           EXPECT_EQ(HeaderCell(s, QStringLiteral("vst"), 6).width(), 200) << "the user's wider column";
         }}}},

      {"LongTargetPathKeepsTheLayout", [](TScreenSession&) { return QStringList{}; },
       {{"started", {}, [remembered](TScreenSession& s) { *remembered = s.WidgetRect(QStringLiteral("btnScan")); }},
        {"long target scanned", [](TScreenSession& s) {
           // 196 characters, as a user's deep folder has.
           const QString target = s.Data() + u'/' + QString(196 - s.Data().size() - 1, u'x');
           ASSERT_TRUE(QDir().mkpath(target));
           ASSERT_TRUE(QFile::copy(s.Data() + QStringLiteral("/readme.md"), target + QStringLiteral("/readme.md")));
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(s.Start({target})) << s.Error().toStdString();
         },
         [remembered](TScreenSession& s) {
           const QJsonObject drive = s.Ask(QStringLiteral("widget lblDriveSerial"));
           const QString shown = drive[QStringLiteral("shown")].toString();
           EXPECT_TRUE(shown.contains(u'\u2026') && ShowsWithEllipsis(shown, drive[QStringLiteral("text")].toString()))
               << "the path is not elided: " << shown.toStdString();
           EXPECT_EQ(s.WidgetRect(QStringLiteral("btnScan")), *remembered) << "the Scan button moved";
         }}}},

      {"NarrowNumberColumns",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("col1width=30\ncol2width=30\ncol3width=14\nextcol1width=30\n"));
         return ScanData(s);
       },
       {scanned}},

      {"HiddenPaneComesBack", ScanData,
       {scanned,
        {"treemap hidden", [](TScreenSession& s) { s.Key(QStringLiteral("F9")); },
         [](TScreenSession& s) {
           EXPECT_FALSE(s.Ask(QStringLiteral("widget panTreemap"))[QStringLiteral("visible")].toBool());
         }},
        {"restarted", [](TScreenSession& s) {
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         }},
        {"treemap shown", [](TScreenSession& s) { s.Key(QStringLiteral("F9")); },
         [](TScreenSession& s) {
           EXPECT_GE(s.WidgetRect(QStringLiteral("panTreemap")).height(), 60) << "the pane did not come back";
         }}}},

      {"HintMakesWayForTheMenu", ScanData,
       {scanned,
        {"pointer rests on the map", [](TScreenSession& s) {
           s.Hover(s.WidgetRect(QStringLiteral("pbTreemap")).center());
           s.Pause(700);
         },
         [](TScreenSession& s) { EXPECT_EQ(Windows(s, QStringLiteral("QTipLabel")).size(), 1u); }},
        {"menu opened on another cell", [](TScreenSession& s) {
           // Another cell's hint is due 100 ms after the pointer arrives, with the menu open.
           const QRect map = s.WidgetRect(QStringLiteral("pbTreemap"));
           s.Click(QPoint(map.left() + map.width() * 97 / 100, map.top() + map.height() / 3), 3);
           s.Pause(300);
         },
         [](TScreenSession& s) {
           EXPECT_EQ(Windows(s, QStringLiteral("QMenu")).size(), 1u);
           EXPECT_TRUE(Windows(s, QStringLiteral("QTipLabel")).empty()) << "the hint covers the menu";
         }},
        {"menu closed", [](TScreenSession& s) { s.Key(QStringLiteral("Escape")); }}}},

      {"MissingTargetIsTold", [](TScreenSession&) { return QStringList{QStringLiteral("/nonexistent-target")}; },
       {{"started", {}, [](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("status")].toString().contains(QStringLiteral("/nonexistent-target")));
         }}}},

      {"DesktopCommandsWithoutADesktop", ScanData,
       {scanned,
        {"file manager", [](TScreenSession& s) {
           ClickRow(s, s.Data() + QStringLiteral("/docs"));
           s.Key(QStringLiteral("ctrl+e"));
         },
         ExpectMessageBox, kUnderABox},
        {"terminal", [](TScreenSession& s) {
           ClickButton(s, QStringLiteral("OK"));
           s.Key(QStringLiteral("ctrl+p"));
         },
         ExpectMessageBox, kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}}},

      {"RestartAsRootThatFails", [](TScreenSession&) { return QStringList{}; },
       {{"refused", [](TScreenSession& s) {
           // A pkexec that answers as when the user dismisses its prompt.
           const QString fake = s.BinFolder() + QStringLiteral("/pkexec");
           QFile script(fake);
           ASSERT_TRUE(script.open(QIODevice::WriteOnly));
           script.write("#!/bin/sh\nexit 126\n");
           script.close();
           script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
           // The root bar shows only for a target read through its device, which this
           // machine need not have: the Options entry restarts just as its button does.
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
         },
         ExpectMessageBox, kUnderABox},
        {"missing", [](TScreenSession& s) {
           ClickButton(s, QStringLiteral("OK"));
           ASSERT_TRUE(QFile::remove(s.BinFolder() + QStringLiteral("/pkexec")));
           // The entry stayed ticked after the failed restart: off, then on again.
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
         },
         ExpectMessageBox, kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}},
       true},
  };
}

class RealScreen : public ::testing::TestWithParam<TCase> {};

TEST_P(RealScreen, KeepsItsInvariants) {
  const TCase& current = GetParam();
  TScreenSession session;
  ASSERT_TRUE(session.Error().isEmpty()) << session.Error().toStdString();
  if (current.NeedsOrdinaryUser && !session.OrdinaryUser())
    GTEST_SKIP() << "the program runs as root here: the build folder is out of other users' reach";
  const QStringList arguments = current.Prepare(session);
  ASSERT_TRUE(session.Start(arguments)) << session.Error().toStdString();
  for (const TStep& step : current.Steps) {
    SCOPED_TRACE(step.Name);
    const QString name = QString::fromStdString(current.Name + '-' + step.Name).replace(u' ', u'-');
    if (step.Act) step.Act(session);
    session.WaitSettled();
    if (step.Expect) step.Expect(session);
    if (step.Invariants & kAtRest) {
      const QString fault = session.AtRestFault();
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    if (step.Invariants & kScreen) {
      const QString fault = session.ScreenFault(name);
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    if (step.Invariants & kNoClipping) {
      const QString fault = session.ClippedFault();
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    session.Shot(name);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RealScreen, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

}  // namespace
