// The accessibility factory, the tree's side of it, and the default provider's objects.
#include "treegrid/Accessibility.h"
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <map>
#include <mutex>

namespace veltrum::grid {

namespace {

// One row of the tree: the visible node at an index (looked up on each question, so
// a deleted node is never touched), or the focused node for the item object.
class TGTNodeAccessible : public QAccessibleInterface {
 public:
  TGTNodeAccessible(TBaseGridTree* tree, int row) : tree_(tree), row_(row) {}
  bool isValid() const override { return tree_ && Node(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return tree_ ? QAccessible::queryAccessibleInterface(tree_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    PGridNode node = Node();
    if (!node || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    return tree_->AccessibleNodeText(node);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    PGridNode node = Node();
    if (!node) return {};
    const QRect r = tree_->GetDisplayRect(node, tree_->Header().MainColumn(), false);
    return QRect(tree_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::TreeItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    PGridNode node = Node();
    if (!node) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = tree_->Selected(node);
    s.focused = node == tree_->FocusedNode();
    s.expandable = tree_->HasChildren(node);
    s.expanded = tree_->Expanded(node);
    s.collapsed = s.expandable && !s.expanded;
    s.checkable = node->CheckType != ctNone;
    s.checked = node->CheckState == csCheckedNormal || node->CheckState == csCheckedPressed;
    s.disabled = tree_->IsDisabled(node);
    return s;
  }
  PGridNode Node() const {
    if (!tree_) return nullptr;
    if (row_ < 0) return tree_->FocusedNode();
    int index = 0;
    for (PGridNode node = tree_->GetFirstVisible(); node; node = tree_->GetNextVisible(node), ++index)
      if (index == row_) return node;
    return nullptr;
  }

 private:
  QPointer<TBaseGridTree> tree_;
  int row_;  // -1: the focused node
};

// The tree as a list of its visible rows.
class TGTTreeAccessible : public QAccessibleWidget {
 public:
  explicit TGTTreeAccessible(TBaseGridTree* tree) : QAccessibleWidget(tree, QAccessible::Tree), tree_(tree) {}
  ~TGTTreeAccessible() override {
    for (const auto& [row, id] : rows_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return tree_ ? static_cast<int>(tree_->VisibleCount()) : 0; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    auto found = rows_.find(index);
    if (found != rows_.end()) return QAccessible::accessibleInterface(found->second);
    auto* row = new TGTNodeAccessible(tree_, index);  // owned by Qt's accessibility cache
    rows_[index] = QAccessible::registerAccessibleInterface(row);
    return row;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [row, id] : rows_)
      if (QAccessible::accessibleInterface(id) == child) return row;
    return -1;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && tree_ && !tree_->AccessibleName.isEmpty()) return tree_->AccessibleName;
    return QAccessibleWidget::text(t);
  }

 private:
  QPointer<TBaseGridTree> tree_;
  mutable std::map<int, QAccessible::Id> rows_;
};

TBaseGridTree* TreeOfObject(QObject* object) { return dynamic_cast<TBaseGridTree*>(object); }

QAccessibleInterface* QtFactory(const QString&, QObject* object) {
  TBaseGridTree* tree = TreeOfObject(object);
  return tree ? tree->GetAccessibleObject() : nullptr;
}

TAccessibilityNotifier& Notifier() {
  static TAccessibilityNotifier notifier = [](QAccessibleEvent* event) { QAccessible::updateAccessibility(event); };
  return notifier;
}

}  // namespace

TAccessibilityNotifier SetAccessibilityNotifier(TAccessibilityNotifier Notify) {
  TAccessibilityNotifier previous = std::move(Notifier());
  Notifier() = std::move(Notify);
  return previous;
}

void InstallTreeAccessibility() {
  static std::once_flag once;
  std::call_once(once, [] { QAccessible::installFactory(&QtFactory); });
}

// ---- The factory ------------------------------------------------------------------------------

TGTAccessibilityFactory& TGTAccessibilityFactory::GetAccessibilityFactory() {
  static TGTAccessibilityFactory AccessibilityFactoryInstance;
  return AccessibilityFactoryInstance;
}

void TGTAccessibilityFactory::RegisterAccessibleProvider(std::shared_ptr<IGTAccessibleProvider> AProvider) {
  if (!AProvider) return;
  if (std::find(FAccessibleProviders.begin(), FAccessibleProviders.end(), AProvider) == FAccessibleProviders.end())
    FAccessibleProviders.push_back(std::move(AProvider));
}

void TGTAccessibilityFactory::UnRegisterAccessibleProvider(const std::shared_ptr<IGTAccessibleProvider>& AProvider) {
  std::erase(FAccessibleProviders, AProvider);
}

QAccessibleInterface* TGTAccessibilityFactory::CreateIAccessible(TBaseGridTree* ATree) {
  if (!ATree || FAccessibleProviders.empty()) return nullptr;
  if (!ATree->Accessible()) return FAccessibleProviders.front()->CreateAccessibleObject(ATree);
  if (ATree->AccessibleItem()) return ATree->AccessibleItem();
  for (std::size_t i = FAccessibleProviders.size() - 1; i >= 1; --i)
    if (QAccessibleInterface* result = FAccessibleProviders[i]->CreateAccessibleObject(ATree)) return result;
  return FAccessibleProviders.front()->CreateAccessibleObject(ATree);
}

QAccessibleInterface* TGTDefaultAccessibleProvider::CreateAccessibleObject(TBaseGridTree* ATree) {
  if (!ATree) return nullptr;
  if (!ATree->Accessible()) return new TGTTreeAccessible(ATree);  // Qt's cache takes it over
  return new TGTNodeAccessible(ATree, -1);
}

// ---- The tree's side ----------------------------------------------------------------------------

QAccessibleInterface* TBaseGridTree::GetAccessibleObject() {
  TGTAccessibilityFactory& factory = TGTAccessibilityFactory::GetAccessibilityFactory();
  // The tree's object goes to Qt's cache, which hands it out for this widget and
  // deletes it with the widget; the item object is registered there by the tree.
  if (!FAccessible) FAccessible = factory.CreateIAccessible(this);
  if (FAccessible && !FAccessibleItem) {
    QAccessibleInterface* item = factory.CreateIAccessible(this);
    if (item && item != FAccessible) {
      FAccessibleItem = item;
      FAccessibleItemId = QAccessible::registerAccessibleInterface(item);
    }
  }
  return FAccessible;
}

QString TBaseGridTree::AccessibleNodeText(PGridNode) { return {}; }

void TBaseGridTree::NotifyAccessibility(QAccessible::Event Event) {
  if (!FAccessibleItem) return;
  // A value change carries the new value; the bridge casts to the event's class.
  if (Event == QAccessible::ValueChanged) {
    QAccessibleValueChangeEvent event(this, FAccessibleItem->text(QAccessible::Value));
    Notifier()(&event);
    return;
  }
  QAccessibleEvent event(this, Event);
  Notifier()(&event);
}

void TBaseGridTree::NotifyStateChange(QAccessible::State Changed) {
  if (!FAccessibleItem) return;
  QAccessibleStateChangeEvent event(this, Changed);
  Notifier()(&event);
}

void TBaseGridTree::ReleaseAccessibleObjects() {
  if (FAccessibleItem) QAccessible::deleteAccessibleInterface(FAccessibleItemId);
  FAccessibleItem = nullptr;
  FAccessibleItemId = 0;
  FAccessible = nullptr;
}

}  // namespace veltrum::grid
