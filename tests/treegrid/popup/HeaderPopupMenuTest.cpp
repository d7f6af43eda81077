// The header popup menu: generated items per column, the last-visible-column rule,
// hidden and disabled items, application items kept, display order and toggling.
#include "treegrid/HeaderPopupMenu.h"
#include "treegrid/TreeGrid.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

struct MenuFixture {
  explicit MenuFixture(int columns) {
    for (int c = 0; c < columns; ++c) tree.Header().Columns().Add()->SetText(QString("C%1").arg(c));
    menu.SetPopupComponent(&tree);
  }
  // The generated column items: caption, enabled, checked.
  std::vector<std::tuple<QString, bool, bool>> Items() const {
    std::vector<std::tuple<QString, bool, bool>> out;
    for (QAction* a : menu.actions())
      if (THeaderPopupMenu::IsGenerated(a) && a->data().isValid())
        out.emplace_back(a->text(), a->isEnabled(), a->isChecked());
    return out;
  }
  QAction* ItemFor(const QString& caption) const {
    for (QAction* a : menu.actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
  void Hide(int column) {
    auto& c = tree.Header().Columns()[column];
    c.SetOptions(c.Options() & ~coVisible);
  }
  TGridDrawTree tree;
  THeaderPopupMenu menu;
};

using Item = std::tuple<QString, bool, bool>;

TEST(HeaderPopupMenu, LastVisibleColumnCannotBeHiddenUnlessAllowed) {
  MenuFixture f(2);
  f.Hide(1);
  f.menu.RebuildItems();
  EXPECT_EQ(f.Items(), (std::vector<Item>{{"C0", false, true}, {"C1", true, false}}));
  f.menu.SetOptions(f.menu.Options() | poAllowHideAll);
  f.menu.RebuildItems();
  EXPECT_EQ(f.Items(), (std::vector<Item>{{"C0", true, true}, {"C1", true, false}}));
}

TEST(HeaderPopupMenu, HiddenAndDisabledItems) {
  MenuFixture f(2);
  f.menu.OnAddHeaderPopupItem = [](TBaseGridTree*, TColumnIndex column, TAddPopupItemType& cmd) {
    if (column == 0) cmd = apHidden;
  };
  f.menu.RebuildItems();
  // The hidden item's column still counts as visible: C1 stays enabled.
  EXPECT_EQ(f.Items(), (std::vector<Item>{{"C1", true, true}}));
  f.Hide(1);
  f.menu.RebuildItems();
  EXPECT_EQ(f.Items(), (std::vector<Item>{{"C1", true, false}}));

  f.menu.OnAddHeaderPopupItem = [](TBaseGridTree*, TColumnIndex, TAddPopupItemType& cmd) { cmd = apDisabled; };
  f.menu.RebuildItems();
  EXPECT_EQ(f.Items(), (std::vector<Item>{{"C0", false, true}, {"C1", false, false}}));
}

TEST(HeaderPopupMenu, ApplicationItemsStayAndRebuildsDoNotDuplicate) {
  MenuFixture f(2);
  f.menu.addAction("Mine");
  f.menu.RebuildItems();
  f.menu.RebuildItems();
  QStringList captions;
  for (QAction* a : f.menu.actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, (QStringList{"Mine", "Size &Column to Fit", "Size &All Columns to Fit", "-", "C0", "C1"}));

  MenuFixture none(0);
  none.menu.RebuildItems();
  EXPECT_EQ(none.menu.actions().size(), 3);
}

// The fit items' captions are the program's texts: asked of the application's
// translators in a context of the program's own, which its catalogue answers (a context
// of one of Qt's classes is left to Qt's catalogue).
TEST(HeaderPopupMenu, FitCaptionsAreAskedInTheProgramsOwnContext) {
  class ProgramTexts : public QTranslator {
   public:
    QString translate(const char* context, const char* text, const char*, int) const override {
      if (context[0] == 'Q' || QString::fromUtf8(text) != "Size &Column to Fit") return {};
      return QStringLiteral("Spaltenbreite anpassen");
    }
    bool isEmpty() const override { return false; }
  } texts;
  QCoreApplication::installTranslator(&texts);
  MenuFixture f(1);
  f.menu.RebuildItems();
  QCoreApplication::removeTranslator(&texts);
  EXPECT_NE(f.ItemFor("Spaltenbreite anpassen"), nullptr);
}

TEST(HeaderPopupMenu, DisplayOrderAndToggling) {
  MenuFixture f(3);
  f.tree.Header().Columns()[2].SetPosition(0);
  f.menu.SetOptions(0);
  f.menu.RebuildItems();
  ASSERT_EQ(f.Items().size(), 3u);
  EXPECT_EQ(std::get<0>(f.Items()[0]), "C2");
  f.menu.SetOptions(poOriginalOrder);
  f.menu.RebuildItems();
  EXPECT_EQ(std::get<0>(f.Items()[0]), "C0");

  std::vector<std::pair<TColumnIndex, bool>> changes;
  f.menu.OnColumnChange = [&](TBaseGridTree*, TColumnIndex c, bool v) { changes.emplace_back(c, v); };
  f.ItemFor("C2")->trigger();
  EXPECT_FALSE(f.tree.Header().Columns()[2].Options() & coVisible);
  f.menu.RebuildItems();
  f.ItemFor("C2")->trigger();
  EXPECT_TRUE(f.tree.Header().Columns()[2].Options() & coVisible);
  EXPECT_EQ(changes, (std::vector<std::pair<TColumnIndex, bool>>{{2, false}, {2, true}}));
}

}  // namespace
}  // namespace veltrum::grid
