// Puts a locale in force as the process's default for one test.
#pragma once

#include <QLocale>

namespace veltrum::components::testing {

class LocaleScope {
 public:
  explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
  ~LocaleScope() { QLocale::setDefault(previous_); }

 private:
  QLocale previous_;
};

}  // namespace veltrum::components::testing
