// The real program on its own X server with a row of the file list held under the mouse
// button while the list is rebuilt: letters typed meanwhile go to the search box, whose
// pause builds the list again without the held row; the release finds it gone, and the
// program goes on. The list holds 60,000 files, so its rows lie in memory the rebuild
// gives back. See RealScreenTest.cpp for how a case runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>
#include <string>
#include <vector>

#include "RealScreenCase.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

// Named: the suites of this executable are compiled together, each with its cases.
namespace veltrum::testing::held_row {

constexpr int kFiles = 60000;
constexpr int kPerFolder = 1000;
const QString kList = QStringLiteral("vstFiles");
const QString kTyped = QStringLiteral("a59999");  // the last file's name alone

QString ManyFile(TScreenSession& s, int index) {
  return s.Data() + QStringLiteral("/many/d%1/a%2.dat").arg(index / kPerFolder, 2, 10, QLatin1Char('0'))
                        .arg(index, 5, 10, QLatin1Char('0'));
}

void AddManyFiles(TScreenSession& s) {
  for (int folder = 0; folder < kFiles / kPerFolder; ++folder)
    ASSERT_TRUE(QDir().mkpath(s.Data() + QStringLiteral("/many/d%1").arg(folder, 2, 10, QLatin1Char('0'))));
  for (int index = 0; index < kFiles; ++index) {
    QFile file(ManyFile(s, index));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << ManyFile(s, index).toStdString();
  }
}

QJsonObject ListState(TScreenSession& s) {
  return s.Ask(QStringLiteral("widget ") + kList)[QStringLiteral("tree")].toObject();
}

// The count the list's status panel gives ("(60,012 files  Total Size: ...)"); -1 without one.
int ListedCount(TScreenSession& s) {
  const QString status =
      s.Ask(QStringLiteral("widget sbFiles"))[QStringLiteral("panels")].toArray()[2][QStringLiteral("text")].toString();
  const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("^\\(([0-9.,\\s]+) ")).match(status);
  return count.hasMatch() ? count.captured(1).remove(QRegularExpression(QStringLiteral("\\D"))).toInt() : -1;
}

QPoint OnRow(const QRect& row) { return QPoint(row.left() + 80, row.center().y()); }

TCase ListRebuiltUnderAHeldRow() {
  auto held = std::make_shared<QString>();
  return {"ListRebuiltUnderAHeldRow",
          [](TScreenSession& s) {
            WriteSettings(s, QStringLiteral("maxfiles=0\n"));  // "ALL"
            AddManyFiles(s);
            return ScanData(s);
          },
          {{"file view", [](TScreenSession& s) { ClickTab(s, 1); },
            [](TScreenSession& s) { EXPECT_GT(ListedCount(s), kFiles); }},
           // The first empty files below the fixture's own are among the last rows the list
           // took in: they lie in the newest of the memory blocks its rows take.
           {"a row near the top",
            [](TScreenSession& s) {
              const QRect top = RowRect(s, s.Data() + QStringLiteral("/big.iso"), kList);
              ASSERT_FALSE(top.isNull());
              s.Click(OnRow(top));
              s.Key(QStringLiteral("Home") + QStringLiteral(" Down").repeated(20));
            },
            [held](TScreenSession& s) {
              *held = ListState(s)[QStringLiteral("focused")].toString();
              EXPECT_TRUE(held->startsWith(s.Data() + QStringLiteral("/many/"))) << held->toStdString();
              EXPECT_FALSE(RowRect(s, *held, kList).isNull());
            }},
           {"the row held",
            [held](TScreenSession& s) {
              const QRect row = RowRect(s, *held, kList);
              ASSERT_FALSE(row.isNull());
              s.Press(OnRow(row));
            },
            {}, kAtRest},
           // The letters go to the search box; its pause builds the list of one file.
           {"letters typed while it is held", [](TScreenSession& s) { s.TypeWhileHeld(kTyped); },
            [](TScreenSession& s) {
              EXPECT_EQ(s.Ask(QStringLiteral("widget edFileSearch"))[QStringLiteral("text")].toString(), kTyped);
              EXPECT_EQ(ListedCount(s), 1);
            },
            kAtRest},
           {"released",
            [](TScreenSession& s) { s.Release(); },
            [](TScreenSession& s) {
              EXPECT_FALSE(s.Ask(QStringLiteral("state")).contains(QStringLiteral("error")))
                  << "the program no longer answers";
              EXPECT_FALSE(RowRect(s, ManyFile(s, kFiles - 1), kList).isNull());
            }},
           {"the listed file clicked",
            [](TScreenSession& s) { s.Click(OnRow(RowRect(s, ManyFile(s, kFiles - 1), kList))); },
            [](TScreenSession& s) {
              const QJsonArray selected = ListState(s)[QStringLiteral("selected")].toArray();
              ASSERT_EQ(selected.size(), 1);
              EXPECT_EQ(selected[0].toString(), ManyFile(s, kFiles - 1));
            }}}};
}

class HeldRowRealScreen : public ::testing::TestWithParam<TCase> {};

TEST_P(HeldRowRealScreen, KeepsItsInvariants) { RunRealScreenCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, HeldRowRealScreen, ::testing::Values(ListRebuiltUnderAHeldRow()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

}  // namespace veltrum::testing::held_row
