// The real program started as a user starts it and run to its end: a clean environment
// of the test's own folders, and a deadline.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>

namespace veltrum::testing {

// The folders a user's session names, each the test's own.
struct UserFolders {
  QString Home;
  QString Config;
  QString Data;
  QString Runtime;
};

// The test's PATH, the folders and LANG=C.UTF-8; nothing else of the test's environment.
QProcessEnvironment UserEnvironment(const UserFolders& folders);

struct ProgramOutcome {
  int ExitCode = -1;  // -1 when it did not end by itself
  std::string Errors;
  std::string Output;
};

// Starts executable in `process` (its environment, working folder and child set-up
// are the caller's) and waits for its end. One that does not end by the deadline
// fails the test and is killed.
ProgramOutcome RunProgram(QProcess& process, const QString& executable, const QStringList& arguments,
                          std::chrono::milliseconds deadline);

}  // namespace veltrum::testing
