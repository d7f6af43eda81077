#include "RealScreenCase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QJsonArray>

namespace veltrum::testing {
namespace {

// Whether the expectation holds now, its failures kept from the test's record.
bool HoldsNow(TScreenSession& s, const TAction& expect) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter quiet(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    expect(s);
  }
  for (int i = 0; i < results.size(); ++i) {
    if (results.GetTestPartResult(i).failed()) return false;
  }
  return true;
}

}  // namespace

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

void RunRealScreenCase(const TCase& current) {
  TScreenSession session({1600, 1000}, !current.WithoutWindowManager);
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
    if (step.Expect) {
      // The last try reports what is still wrong when the deadline passed.
      session.WaitFor([&] { return HoldsNow(session, step.Expect); });
      step.Expect(session);
    }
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

QStringList ScanData(TScreenSession& s) { return {s.Data()}; }

void ChooseFromMenu(TScreenSession& s, const QString& menu, const QString& entry) {
  const QRect title = s.MenuEntryRect(QStringLiteral("MainMenu1"), menu);
  ASSERT_FALSE(title.isNull()) << "no menu " << menu.toStdString();
  s.Click(title.center());
  // The menu's entries are where it shows them once it is open.
  s.WaitFor([&] { return s.WindowOpen(menu); });
  const QRect item = s.MenuEntryRect(menu, entry);
  ASSERT_FALSE(item.isNull()) << "no entry " << entry.toStdString();
  s.Click(item.center());
}

void ChooseUnit(TScreenSession& s, const char* unit) {
  ChooseFromMenu(s, QStringLiteral("Options1"), QLatin1String(unit));
}

void ClickTab(TScreenSession& s, int index) {
  const QJsonArray tabs = s.Ask(QStringLiteral("widget PageControl1"))[QStringLiteral("tabs")].toArray();
  ASSERT_GT(tabs.size(), index);
  const QJsonArray r = tabs[index].toArray();
  s.Click(QPoint(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2));
}

}  // namespace veltrum::testing
