// The main window's section of the settings file, read key by key: a key that is
// missing or does not parse gives its default (the failure is logged) and never keeps
// the keys after it from being read. Writes go to memory; SaveSettings flushes.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace veltrum::storage {
class TVlAppIniFileStorage;
}

namespace veltrum::mainwindow {

inline constexpr std::u16string_view kMainWindowSection = u"frmVeltrumMain";

class TWindowSettings {
 public:
  TWindowSettings(storage::TVlAppIniFileStorage& store, std::u16string_view section);

  int ReadInteger(std::u16string_view key, int defaultValue);
  bool ReadBoolean(std::u16string_view key, bool defaultValue);
  QString ReadString(std::u16string_view key, const QString& defaultValue);
  bool ValueExists(std::u16string_view key);

  void WriteInteger(std::u16string_view key, int value);
  void WriteBoolean(std::u16string_view key, bool value);
  void WriteString(std::u16string_view key, const QString& value);
  void DeleteValue(std::u16string_view key);

 private:
  std::u16string Path(std::u16string_view key) const;

  storage::TVlAppIniFileStorage& store_;
  std::u16string section_;
};

}  // namespace veltrum::mainwindow
