// A real-screen case as the suites write it: what a case prepares before the program
// starts, and its steps, each what a person does and what the window must show then; the
// run that takes a case through its steps and checks the invariants after each (see
// RealScreenTest.cpp); and the few moves every suite makes (the checks of what the window
// shows are ScreenChecks.h's).
#pragma once

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace veltrum::testing {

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
  bool WithoutWindowManager = false;  // nothing activates the window
};

void PrintTo(const TCase& c, std::ostream* out);

// Starts the program for the case and takes it through its steps: each step's
// expectation is asked again until it holds or its deadline passes, then the step's
// invariants are checked and the screen is saved under the case's and the step's names.
void RunRealScreenCase(const TCase& current);

// The fixture folder as the program's argument: a scan of it at the start.
QStringList ScanData(TScreenSession& s);
void ClickTab(TScreenSession& s, int index);
// A menu of the menu bar, then its entry (both by object name), clicked as a person does.
void ChooseFromMenu(TScreenSession& s, const QString& menu, const QString& entry);
// Options, then the display unit of that action's name ("actDisplayBytes").
void ChooseUnit(TScreenSession& s, const char* unit);

}  // namespace veltrum::testing
