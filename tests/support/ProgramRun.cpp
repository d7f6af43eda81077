#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

namespace veltrum::testing {

QProcessEnvironment UserEnvironment(const UserFolders& folders) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("HOME"), folders.Home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.Config);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), folders.Data);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.Runtime);
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  return environment;
}

ProgramOutcome RunProgram(QProcess& process, const QString& executable, const QStringList& arguments,
                          std::chrono::milliseconds deadline) {
  const int deadlineMs = static_cast<int>(deadline.count());
  process.start(executable, arguments);
  const bool ended = process.waitForFinished(deadlineMs);
  EXPECT_TRUE(ended) << "the program did not end in time";
  if (!ended) {
    process.kill();
    process.waitForFinished(deadlineMs);
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardError().toStdString(), process.readAllStandardOutput().toStdString()};
}

}  // namespace veltrum::testing
