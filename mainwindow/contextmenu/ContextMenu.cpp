#include "mainwindow/contextmenu/ContextMenu.h"

#include "platform/desktop/DesktopApplications.h"

namespace veltrum::mainwindow {
namespace {

// Qt reads "&" as a mnemonic marker; an application's name shows as it is.
QString PlainMenuText(const std::string& text) {
  return QString::fromStdString(text).replace(u'&', QStringLiteral("&&"));
}

constexpr char kOwnCommandProperty[] = "veltrumOwnCommand";
constexpr char kApplicationProperty[] = "veltrumApplication";

}  // namespace

QAction* ExecMenu(QMenu& menu, const QPoint& at) { return menu.exec(at); }

ContextMenuBuilder::ContextMenuBuilder(QMenu& menu, const MenuRequest& request,
                                       const std::vector<platform::DesktopEntry>& applications) {
  // A disabled command tells why in its tooltip.
  menu.setToolTipsVisible(true);
  for (const MenuEntry& entry : OwnMenuEntries(request)) AddEntry(menu, entry);
  menu.addSeparator();
  AddEntry(menu, OpenMenuEntry(request));
  for (std::size_t i = 0; i < applications.size(); ++i) {
    const platform::DesktopEntry& application = applications[i];
    QAction* action = menu.addAction(PlainMenuText(application.name.empty() ? application.id : application.name));
    action->setProperty(kApplicationProperty, static_cast<int>(i));
  }
  menu.addSeparator();
  for (const MenuEntry& entry : ItemMenuEntries(request)) AddEntry(menu, entry);
}

void ContextMenuBuilder::AddEntry(QMenu& menu, const MenuEntry& entry) {
  if (entry.IsSeparator()) {
    menu.addSeparator();
    return;
  }
  QAction* action = menu.addAction(entry.caption);
  action->setCheckable(entry.checkable);
  action->setChecked(entry.checked);
  action->setEnabled(entry.unavailable.isEmpty());
  action->setToolTip(entry.unavailable);
  action->setProperty(kOwnCommandProperty, entry.id);
}

MenuChoice ContextMenuBuilder::ChoiceOf(const QAction* action) const {
  MenuChoice choice;
  if (action == nullptr) return choice;
  if (const QVariant own = action->property(kOwnCommandProperty); own.isValid()) choice.ownCommand = own.toInt();
  if (const QVariant application = action->property(kApplicationProperty); application.isValid()) {
    choice.application = application.toInt();
  }
  return choice;
}

MenuChoice ShowContextMenu(const MenuRequest& request, const std::vector<platform::DesktopEntry>& applications,
                           const std::vector<std::string>& selectedPaths, const QPoint& at, const MenuRunner& runner,
                           platform::Launcher& launcher) {
  if (selectedPaths.empty()) return {};
  QMenu menu;
  const ContextMenuBuilder builder(menu, request, applications);
  const MenuChoice choice = builder.ChoiceOf(runner(menu, at));
  if (choice.application >= 0 && choice.application < static_cast<int>(applications.size())) {
    platform::LaunchApplication(applications[choice.application], selectedPaths, launcher);
  }
  return choice;
}

}  // namespace veltrum::mainwindow
