// The window's actions by name, and the commands of the options menu the window runs
// itself (the actions and menus are made in WindowActions.cpp).
#include <QAction>
#include <QActionGroup>

#include "mainwindow/window/ActionTable.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/WindowActions.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::ConnectOptionCommands() {
  for (QAction* unit : DisplayUnits->actions()) {
    connect(unit, &QAction::triggered, this, &TfrmVeltrumMain::onDisplayUnitChanged);
  }
  connect(actShowTreemap, &QAction::triggered, this, &TfrmVeltrumMain::onShowTreemapToggled);
  connect(actShowFileTypes, &QAction::triggered, this, &TfrmVeltrumMain::onShowFileTypesToggled);
  connect(actLanguage, &QAction::triggered, this, &TfrmVeltrumMain::chooseLanguage);
}

std::vector<QAction*> TfrmVeltrumMain::Actions() const {
  std::vector<QAction*> actions;
  for (const TActionEntry& entry : ActionEntries()) actions.push_back(this->*entry.Member);
  return actions;
}

QAction* TfrmVeltrumMain::ActionByName(const QString& name) const { return FindAction(*this, name); }

}  // namespace veltrum::mainwindow
