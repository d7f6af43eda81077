// Accessibility of the tree through Qt's accessibility. The tree builds no accessible
// objects itself: TGTAccessibilityFactory keeps the providers other code registers
// and asks them for two objects per tree, one for the tree and one for its current
// item. While a tree holds an item object it raises the accessibility events (state,
// focus, selection, name, value, location changes). Without a provider a tree answers
// with none and raises nothing.
//
// TGTDefaultAccessibleProvider is a ready provider: the tree as a list of its visible
// rows (child count, texts, states, places), and the focused row as the item.
#pragma once

#include <QAccessibleInterface>

#include <functional>

#include <memory>
#include <vector>

namespace veltrum::grid {

class TBaseGridTree;

class IGTAccessibleProvider {
 public:
  virtual ~IGTAccessibleProvider() = default;
  // A new object for the tree (Qt's accessibility cache takes it over), or null.
  virtual QAccessibleInterface* CreateAccessibleObject(TBaseGridTree* ATree) = 0;
};

class TGTAccessibilityFactory {
 public:
  // The one factory of the process, made on first use.
  static TGTAccessibilityFactory& GetAccessibilityFactory();
  void RegisterAccessibleProvider(std::shared_ptr<IGTAccessibleProvider> AProvider);
  void UnRegisterAccessibleProvider(const std::shared_ptr<IGTAccessibleProvider>& AProvider);
  std::size_t ProviderCount() const { return FAccessibleProviders.size(); }
  // The tree's object first, then (when it has one) its item object; null without providers.
  QAccessibleInterface* CreateIAccessible(TBaseGridTree* ATree);

 private:
  std::vector<std::shared_ptr<IGTAccessibleProvider>> FAccessibleProviders;
};

class TGTDefaultAccessibleProvider : public IGTAccessibleProvider {
 public:
  QAccessibleInterface* CreateAccessibleObject(TBaseGridTree* ATree) override;
};

// Where the trees' accessibility events go: Qt's accessibility unless replaced (tests
// listen here, since Qt passes events on only while an assistive client is active).
using TAccessibilityNotifier = std::function<void(QAccessibleEvent* Event)>;
// Returns the notifier replaced.
TAccessibilityNotifier SetAccessibilityNotifier(TAccessibilityNotifier Notify);

// Hooks the factory into Qt's accessibility (once per process).
void InstallTreeAccessibility();

}  // namespace veltrum::grid
