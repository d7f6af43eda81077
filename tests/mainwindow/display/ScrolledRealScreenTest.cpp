// The real program on its own X server with the views scrolled, in English and German:
// a drag over rows of a file list scrolled down and sideways selects the rows the pointer
// passed; Right on a file scrolls the folder tree sideways, where the columns the pane's
// edge cuts still hold their figures, and the next row brings the names back; the
// bottom of a chain of folders 200 deep shows its name. See RealScreenTest.cpp for how a
// case runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

#include "RealScreenCase.h"
#include "ScreenSession.h"

// Named: the suites of this executable are compiled together, each with its cases.
namespace veltrum::testing::scrolled_views {

// The words of the window a case checks, in the language it runs in.
struct TLanguage {
  std::string Suffix;     // of the case's name
  QString Settings;       // the settings' keys
  QString SelectedFiles;  // the file list's status panel
};
const TLanguage kEnglish{"", {}, QStringLiteral("Selected Files")};
const TLanguage kGerman{"InGerman", QStringLiteral("language=de\n"), QStringLiteral("Ausgewählte Dateien")};

TAction InLanguage(const TLanguage& language) {
  return [language](TScreenSession& s) {
    if (language.Settings.isEmpty()) return;
    ShareShippedLanguages(s);
    WriteSettings(s, language.Settings);
  };
}

QJsonObject ViewState(TScreenSession& s, const QString& view) {
  return s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("tree")].toObject();
}

QRect Viewport(TScreenSession& s, const QString& view) {
  const QJsonArray r = s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("viewport")].toArray();
  return QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

int OffsetX(TScreenSession& s, const QString& view) { return ViewState(s, view)[QStringLiteral("offsetX")].toInt(); }

// The marks ("###") a view's rows show, one after the other.
std::string Marks(TScreenSession& s, const QString& view) {
  QStringList marks;
  for (const QJsonValue& text : s.Ask(QStringLiteral("texts ") + view)[QStringLiteral("texts")].toArray()) {
    const QString shown = text.toString();
    if (!shown.isEmpty() && shown.count(u'#') == shown.size()) marks << shown;
  }
  return marks.join(u' ').toStdString();
}

// Paths as a JSON answer lists them, readable in a failure.
std::vector<std::string> Paths(const QJsonArray& paths) {
  std::vector<std::string> texts;
  for (const QJsonValue& path : paths) texts.push_back(path.toString().toStdString());
  return texts;
}

// ---- A drag over four rows of a file list scrolled down and sideways ----------------------

constexpr int kListed = 300;

// The fixture's own files and 300 more, each a size of its own, so the list shows them in
// this order below the largest fixture file.
QString ListedFile(TScreenSession& s, int rank) {
  return s.Data() + QStringLiteral("/list/f%1.bin").arg(rank, 3, 10, QLatin1Char('0'));
}

void AddListedFiles(TScreenSession& s) {
  ASSERT_TRUE(QDir().mkpath(s.Data() + QStringLiteral("/list")));
  for (int rank = 0; rank < kListed; ++rank) {
    QFile file(ListedFile(s, rank));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(1'000'000 - rank * 1000));
  }
}

void ExpectRowShown(TScreenSession& s, const QString& path, const QString& view) {
  const QRect row = RowRect(s, path, view);
  const QRect pane = Viewport(s, view);
  EXPECT_TRUE(row.top() >= pane.top() && row.bottom() <= pane.bottom()) << path.toStdString() << " is out of view";
}

TCase DragOverFourRowsOfAScrolledFileList(const TLanguage& language) {
  const QString list = QStringLiteral("vstFiles");
  return {"DragOverFourRowsOfAScrolledFileList" + language.Suffix,
          [language](TScreenSession& s) {
            InLanguage(language)(s);
            AddListedFiles(s);
            return ScanData(s);
          },
          {{"file view", [](TScreenSession& s) { ClickTab(s, 1); },
            [list](TScreenSession& s) { EXPECT_FALSE(RowRect(s, ListedFile(s, 0), list).isNull()); }},
           // The user widens the names past the pane's edge: the list scrolls sideways.
           {"names widened",
            [list](TScreenSession& s) {
              const QRect names = HeaderCell(s, list, 0);
              const QPoint divider(names.right() - 1, names.center().y());
              s.Drag(divider, divider + QPoint(Viewport(s, list).width() / 2, 0));
            },
            [list](TScreenSession& s) { EXPECT_GT(HeaderCell(s, list, 0).width(), Viewport(s, list).width() / 2); }},
           {"scrolled down and sideways",
            [list](TScreenSession& s) {
              const QPoint middle = Viewport(s, list).center();
              for (int notch = 0; notch < 10; ++notch) s.Click(middle, 5);  // three rows a notch
              s.ShiftWheel(middle, 5, 1);
            },
            [list](TScreenSession& s) {
              EXPECT_LT(ViewState(s, list)[QStringLiteral("offset")].toInt(), 0);
              EXPECT_GT(OffsetX(s, list), 0) << "the list does not scroll sideways";
              ExpectRowShown(s, ListedFile(s, 35), list);
              ExpectRowShown(s, ListedFile(s, 38), list);
            }},
           {"dragged over four rows",
            [list](TScreenSession& s) {
              const int x = Viewport(s, list).left() + 150;
              s.Drag(QPoint(x, RowRect(s, ListedFile(s, 35), list).center().y()),
                     QPoint(x, RowRect(s, ListedFile(s, 38), list).center().y()));
            },
            [list, language](TScreenSession& s) {
              std::vector<std::string> passed;
              for (int rank = 35; rank <= 38; ++rank) passed.push_back(ListedFile(s, rank).toStdString());
              EXPECT_EQ(Paths(ViewState(s, list)[QStringLiteral("selected")].toArray()), passed);
              const QString status =
                  s.Ask(QStringLiteral("widget sbFiles"))[QStringLiteral("panels")].toArray()[0][QStringLiteral("text")]
                      .toString();
              EXPECT_TRUE(status.startsWith(language.SelectedFiles + QStringLiteral(": 4 "))) << status.toStdString();
            }}}};
}

// ---- Right on a file, and the next row ------------------------------------------------------

// A chain of folders `depth` deep below data/deep, with a file at its bottom; the path of
// that file.
QString AddChain(TScreenSession& s, int depth) {
  QString folder = s.Data() + QStringLiteral("/deep");
  for (int level = 1; level <= depth; ++level) folder += QStringLiteral("/d");
  EXPECT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("/bottom.txt");
  QFile bottom(file);
  EXPECT_TRUE(bottom.open(QIODevice::WriteOnly) && bottom.write("x", 1) == 1);
  return file;
}

// Opens every folder below data/deep, as "*" on its row does.
void OpenTheChain(TScreenSession& s) {
  const QRect row = RowRect(s, s.Data() + QStringLiteral("/deep"));
  ASSERT_FALSE(row.isNull());
  s.Click(QPoint(row.left() + 80, row.center().y()));
  s.Key(QStringLiteral("asterisk"));
}

TCase RightOnAFileAndTheNextRow(const TLanguage& language) {
  const QString tree = QStringLiteral("vst");
  return {"RightOnAFileAndTheNextRow" + language.Suffix,
          [language](TScreenSession& s) {
            InLanguage(language)(s);
            AddChain(s, 12);  // opened, its names take room: the tree scrolls sideways
            return ScanData(s);
          },
          {{"chain opened", OpenTheChain},
           {"file focused",
            [](TScreenSession& s) {
              const QRect row = RowRect(s, s.Data() + QStringLiteral("/readme.md"));
              s.Click(QPoint(row.left() + 80, row.center().y()));
            },
            [tree](TScreenSession& s) {
              EXPECT_EQ(ViewState(s, tree)[QStringLiteral("focused")].toString(),
                        s.Data() + QStringLiteral("/readme.md"));
              EXPECT_EQ(OffsetX(s, tree), 0);
            }},
           // The figures of a column the pane's edge cuts are whole in the column, never marks.
           {"right", [](TScreenSession& s) { s.Key(QStringLiteral("Right")); },
            [tree](TScreenSession& s) {
              EXPECT_GT(OffsetX(s, tree), 0) << "Right on a file did not scroll sideways";
              EXPECT_EQ(Marks(s, tree), "");
            }},
           {"down", [](TScreenSession& s) { s.Key(QStringLiteral("Down")); },
            [tree](TScreenSession& s) {
              EXPECT_NE(ViewState(s, tree)[QStringLiteral("focused")].toString(),
                        s.Data() + QStringLiteral("/readme.md"));
              EXPECT_EQ(OffsetX(s, tree), 0) << "the next row's name is not back in view";
              EXPECT_EQ(Marks(s, tree), "");
            }}}};
}

// ---- The bottom of a chain 200 deep -----------------------------------------------------------

constexpr int kDeep = 200;

TCase BottomOfADeepChain(const TLanguage& language) {
  const QString tree = QStringLiteral("vst");
  return {"BottomOfADeepChain" + language.Suffix,
          [language](TScreenSession& s) {
            InLanguage(language)(s);
            AddChain(s, kDeep);
            return ScanData(s);
          },
          {{"chain opened", OpenTheChain},
           {"down to the bottom",
            [](TScreenSession& s) {
              QStringList keys;
              for (int row = 0; row <= kDeep; ++row) keys << QStringLiteral("Down");
              s.Key(keys.join(u' '));
            },
            [tree](TScreenSession& s) {
              const QJsonObject state = ViewState(s, tree);
              ASSERT_TRUE(state[QStringLiteral("focused")].toString().endsWith(QStringLiteral("/d/bottom.txt")));
              const QJsonArray name = state[QStringLiteral("name")].toArray();
              const QRect pane = Viewport(s, tree);
              EXPECT_GE(name[0].toInt(), pane.left());
              EXPECT_LE(name[0].toInt() + 150, pane.right()) << "no room for the name in the pane";
              EXPECT_GT(OffsetX(s, tree), 0);
            }},
           {"home", [](TScreenSession& s) { s.Key(QStringLiteral("Home")); },
            [tree](TScreenSession& s) {
              EXPECT_EQ(ViewState(s, tree)[QStringLiteral("focused")].toString(), s.Data());
              EXPECT_EQ(OffsetX(s, tree), 0);
            }}}};
}

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  for (const TLanguage& language : {kEnglish, kGerman}) {
    cases.push_back(DragOverFourRowsOfAScrolledFileList(language));
    cases.push_back(RightOnAFileAndTheNextRow(language));
    cases.push_back(BottomOfADeepChain(language));
  }
  return cases;
}

class ScrolledRealScreen : public ::testing::TestWithParam<TCase> {};

TEST_P(ScrolledRealScreen, KeepsItsInvariants) { RunRealScreenCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, ScrolledRealScreen, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

}  // namespace veltrum::testing::scrolled_views
