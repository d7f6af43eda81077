// Answers the file commands' questions from a script and records what was asked.
#pragma once

#include <QStringList>

#include <functional>

#include "mainwindow/fileops/CommandDialogs.h"

namespace veltrum::mainwindow::testing {

class ScriptedDialogs : public CommandDialogs {
 public:
  explicit ScriptedDialogs(bool answer) : answer_(answer) {}
  bool Confirm(const QString& text, bool destructive) override {
    questions << text;
    destructiveQuestions += destructive ? 1 : 0;
    if (whileAsking) whileAsking();
    return answer_;
  }
  void ReportError(const QString& text) override { errors << text; }

  QStringList questions;
  QStringList errors;
  int destructiveQuestions = 0;
  std::function<void()> whileAsking;  // what happens on the disk while the question is open

 private:
  bool answer_;
};

}  // namespace veltrum::mainwindow::testing
