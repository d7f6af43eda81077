#include "mainwindow/shared/WindowSettings.h"

#include <exception>

#include "platform/DebugLog.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {
namespace {

template <typename Read, typename Value>
Value ReadOrDefault(std::u16string_view key, Value defaultValue, Read read) {
  try {
    return read();
  } catch (const std::exception& error) {
    platform::DebugLog(u"Settings value \"" + std::u16string(key) + u"\" unreadable, default used");
    platform::DebugLog(error.what());
    return defaultValue;
  }
}

}  // namespace

TWindowSettings::TWindowSettings(storage::TVlAppIniFileStorage& store, std::u16string_view section)
    : store_(store), section_(section) {}

std::u16string TWindowSettings::Path(std::u16string_view key) const {
  return section_ + u"\\" + std::u16string(key);
}

int TWindowSettings::ReadInteger(std::u16string_view key, int defaultValue) {
  return ReadOrDefault(key, defaultValue, [&] { return store_.ReadInteger(Path(key), defaultValue); });
}

bool TWindowSettings::ReadBoolean(std::u16string_view key, bool defaultValue) {
  return ReadOrDefault(key, defaultValue, [&] { return store_.ReadBoolean(Path(key), defaultValue); });
}

QString TWindowSettings::ReadString(std::u16string_view key, const QString& defaultValue) {
  return ReadOrDefault(key, defaultValue, [&] {
    return QString::fromStdU16String(store_.ReadString(Path(key), defaultValue.toStdU16String()));
  });
}

bool TWindowSettings::ValueExists(std::u16string_view key) {
  return ReadOrDefault(key, false, [&] { return store_.ValueStored(Path(key)); });
}

void TWindowSettings::WriteInteger(std::u16string_view key, int value) { store_.WriteInteger(Path(key), value); }
void TWindowSettings::WriteBoolean(std::u16string_view key, bool value) { store_.WriteBoolean(Path(key), value); }
void TWindowSettings::WriteString(std::u16string_view key, const QString& value) {
  store_.WriteString(Path(key), value.toStdU16String());
}
void TWindowSettings::DeleteValue(std::u16string_view key) { store_.DeleteValue(Path(key)); }

}  // namespace veltrum::mainwindow
