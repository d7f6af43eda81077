// Accessibility: without a provider a tree answers with nothing of its own and raises
// no events; with providers the tree's and the item's objects come from them in the
// factory's order, and the default provider shows the rows with their texts.
#include "../stringtree/StringTreeFixture.h"

#include "treegrid/Accessibility.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::TextTree;

// Records the trees' accessibility events of one object while it lives.
class EventLog {
 public:
  explicit EventLog(QObject* object) {
    previous_ = SetAccessibilityNotifier([this, object](QAccessibleEvent* event) {
      if (event->object() != object) return;
      events.push_back(event->type());
      // A screen reader's bridge casts these two to their classes and reads them.
      if (event->type() == QAccessible::StateChanged) {
        const auto* change = dynamic_cast<QAccessibleStateChangeEvent*>(event);
        changedStates.push_back(change ? change->changedStates() : QAccessible::State());
        mistyped += change == nullptr;
      }
      if (event->type() == QAccessible::ValueChanged) mistyped += dynamic_cast<QAccessibleValueChangeEvent*>(event) == nullptr;
    });
  }
  ~EventLog() { SetAccessibilityNotifier(std::move(previous_)); }
  std::vector<QAccessible::Event> events;
  std::vector<QAccessible::State> changedStates;
  int mistyped = 0;

 private:
  TAccessibilityNotifier previous_;
};

// Registers providers for one test and takes them out again.
class Providers {
 public:
  void Add(std::shared_ptr<IGTAccessibleProvider> provider) {
    TGTAccessibilityFactory::GetAccessibilityFactory().RegisterAccessibleProvider(provider);
    added_.push_back(std::move(provider));
  }
  ~Providers() {
    for (const auto& provider : added_) TGTAccessibilityFactory::GetAccessibilityFactory().UnRegisterAccessibleProvider(provider);
  }

 private:
  std::vector<std::shared_ptr<IGTAccessibleProvider>> added_;
};

// Hands out the default provider's objects and counts them, or declines.
class CountingProvider : public IGTAccessibleProvider {
 public:
  explicit CountingProvider(bool decline = false) : decline_(decline) {}
  QAccessibleInterface* CreateAccessibleObject(TBaseGridTree* tree) override {
    ++made;
    return decline_ ? nullptr : inner_.CreateAccessibleObject(tree);
  }
  int made = 0;

 private:
  bool decline_;
  TGTDefaultAccessibleProvider inner_;
};

void Exercise(TextTree& t) {
  t.tree.SetExpanded(t.nodes["A"], false);
  t.tree.SetExpanded(t.nodes["A"], true);
  t.tree.SetCheckType(t.nodes["B"], ctCheckBox);
  t.tree.SetCheckState(t.nodes["B"], csCheckedNormal);
  t.tree.SetFocusedNode(t.nodes["B"]);
}

TEST(Accessibility, WithoutAProviderTheTreeHasNoObjectsAndRaisesNothing) {
  TextTree t;
  t.Build("A(A1),B");
  EventLog log(&t.tree);
  QAccessible::queryAccessibleInterface(&t.tree);
  EXPECT_EQ(t.tree.Accessible(), nullptr);
  EXPECT_EQ(t.tree.AccessibleItem(), nullptr);
  Exercise(t);
  EXPECT_TRUE(log.events.empty());
}

TEST(Accessibility, TheDefaultProviderShowsRowsAndTheTreeRaisesEvents) {
  Providers providers;
  providers.Add(std::make_shared<TGTDefaultAccessibleProvider>());
  TextTree t;
  t.Build("A(A1,A2),B");
  t.tree.AccessibleName = "Fruit";
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&t.tree);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree, t.tree.Accessible());
  ASSERT_NE(t.tree.AccessibleItem(), nullptr);
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  EXPECT_EQ(tree->text(QAccessible::Name), "Fruit");
  EXPECT_EQ(tree->childCount(), 4);
  EXPECT_EQ(tree->child(0)->text(QAccessible::Name), "A");
  EXPECT_EQ(tree->child(2)->text(QAccessible::Name), "A2");
  EXPECT_TRUE(tree->child(0)->state().expanded);
  EXPECT_EQ(tree->indexOfChild(tree->child(3)), 3);
  EXPECT_EQ(tree->child(4), nullptr);

  EventLog log(&t.tree);
  Exercise(t);
  const std::vector<QAccessible::Event> expected = {
      QAccessible::StateChanged,    QAccessible::StateChanged, QAccessible::StateChanged,  // collapse, expand, check
      QAccessible::LocationChanged, QAccessible::NameChanged,  QAccessible::ValueChanged,
      QAccessible::StateChanged,    QAccessible::Selection,    QAccessible::Focus};
  EXPECT_EQ(log.events, expected);
  EXPECT_EQ(log.mistyped, 0) << "a state or value change sent as a plain event";
  ASSERT_EQ(log.changedStates.size(), 4u);
  EXPECT_TRUE(log.changedStates[0].expanded && log.changedStates[0].collapsed);  // collapse
  EXPECT_TRUE(log.changedStates[1].expanded && log.changedStates[1].collapsed);  // expand
  EXPECT_TRUE(log.changedStates[2].checked);
  EXPECT_TRUE(log.changedStates[3].focused && log.changedStates[3].selected);
  EXPECT_EQ(t.tree.AccessibleItem()->text(QAccessible::Name), "B");  // the item follows the focus
}

TEST(Accessibility, ProviderOrder) {
  {
    Providers providers;
    auto only = std::make_shared<CountingProvider>();
    providers.Add(only);
    providers.Add(only);  // once in the list
    EXPECT_EQ(TGTAccessibilityFactory::GetAccessibilityFactory().ProviderCount(), 1u);
    TextTree t;
    QAccessible::queryAccessibleInterface(&t.tree);
    EXPECT_EQ(only->made, 2);  // the tree's object and, falling back, the item's
  }
  {
    Providers providers;
    auto first = std::make_shared<CountingProvider>();
    auto second = std::make_shared<CountingProvider>();
    providers.Add(first);
    providers.Add(second);
    TextTree t;
    QAccessible::queryAccessibleInterface(&t.tree);
    EXPECT_EQ(first->made, 1);
    EXPECT_EQ(second->made, 1);
  }
  {
    Providers providers;
    auto first = std::make_shared<CountingProvider>();
    auto declining = std::make_shared<CountingProvider>(true);
    providers.Add(first);
    providers.Add(declining);
    TextTree t;
    QAccessible::queryAccessibleInterface(&t.tree);
    EXPECT_EQ(first->made, 2);
    EXPECT_EQ(declining->made, 1);
    EXPECT_NE(t.tree.AccessibleItem(), nullptr);
  }
  TGTAccessibilityFactory::GetAccessibilityFactory().UnRegisterAccessibleProvider(
      std::make_shared<CountingProvider>());  // not registered: nothing happens
  EXPECT_EQ(TGTAccessibilityFactory::GetAccessibilityFactory().ProviderCount(), 0u);
}

}  // namespace
}  // namespace veltrum::grid
