// The typed layer, path resolution, update nesting and the name lookup of the store.
#include "storage/VlAppStorage.h"

#include <QLocale>

#include "platform/DebugLog.h"
#include "storage/VlAppSubStorages.h"
#include "storage/detail/DayCount.h"
#include "storage/detail/QtText.h"
#include "storage/utils/VcMime.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
using detail::FromQt;
using detail::ToQt;

namespace {

// A character as literal text of a Qt date-time format.
QString QtLiteral(char16_t c) { return c == u'\'' ? u"''"_qs : QString(u'\'') + QChar(c) + u'\''; }

struct TSeparators {
  char16_t date, time;
};

// The macro engine's letters (d, m, y, h, n, s) as a Qt date-time format; "/" and ":"
// stand for the separators.
QString EngineFormatToQt(std::u16string_view format, TSeparators separators) {
  QString result;
  for (const char16_t c : format) {
    switch (c) {
      case u'd': case u'D': result += u'd'; break;
      case u'm': case u'M': result += u'M'; break;
      case u'y': case u'Y': result += u'y'; break;
      case u'h': case u'H': result += u'H'; break;
      case u'n': case u'N': result += u'm'; break;
      case u's': case u'S': result += u's'; break;
      case u'/': result += QtLiteral(separators.date); break;
      case u':': result += QtLiteral(separators.time); break;
      default: result += QtLiteral(c);
    }
  }
  return result;
}

// A Qt format with its separator `from`, outside quoted text, replaced by `to`.
QString WithSeparator(const QString& format, char16_t from, char16_t to) {
  if (from == to) return format;
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == from)
      result += QtLiteral(to);
    else
      result += c;
  }
  return result;
}

QString FormatOf(const QString& date, const QString& time) { return date + u' ' + time; }

}  // namespace

using detail::FromDayCount;
using detail::ToDayCount;

TVlCustomAppStorage::TVlCustomAppStorage(QObject* owner,
                                         std::unique_ptr<TVlCustomAppStorageOptions> options)
    : TVlComponent(owner),
      FStorageOptions(options ? std::move(options) : std::make_unique<TVlAppStorageOptions>()),
      FInternalTranslateStringEngine(std::make_unique<TVlTranslateString>(this)) {
  FSubStorages = std::make_unique<TVlAppSubStorages>(*this);
}

TVlCustomAppStorage::~TVlCustomAppStorage() = default;

void TVlCustomAppStorage::Loaded() {
  if (!IsUpdating()) Reload();
}

void TVlCustomAppStorage::FlushOnDestroyNow() noexcept {
  if (!FFlushOnDestroy) return;
  try {
    Flush();
  } catch (const std::exception& error) {
    platform::DebugLog(std::string("Settings store: flush at destruction failed: ") + error.what());
  } catch (...) {
    platform::DebugLog("Settings store: flush at destruction failed");
  }
}

void TVlCustomAppStorage::ReportError(const platform::TMessageText& message) {
  platform::DebugLog("Settings store: " + message.English());
  if (FOnError) FOnError(*this, message);
}

// Paths --------------------------------------------------------------------------------

void TVlCustomAppStorage::SetPath(std::u16string_view value) { FCurPath = NormalizePaths({value}); }

void TVlCustomAppStorage::SetRoot(std::u16string_view value) { FRoot = NormalizePaths({value}); }

std::u16string TVlCustomAppStorage::AbsoluteKeyPath(std::u16string_view path) const {
  std::u16string result = FRoot + u'\\' + NormalizePaths({FCurPath, path});
  const size_t first = result.find_first_not_of(u'\\');
  result.erase(0, first == std::u16string::npos ? result.size() : first);
  return result;
}

void TVlCustomAppStorage::SplitKeyPath(std::u16string_view path, std::u16string& key,
                                       std::u16string& valueName) const {
  SplitAtLastBackslash(AbsoluteKeyPath(path), key, valueName);
}

std::u16string TVlCustomAppStorage::ItemNameIndexPath(std::u16string_view itemName,
                                                      int32_t index) const {
  return storage::ItemNameIndexPath(itemName, index, FStorageOptions->UseOldItemNameFormat());
}

std::u16string TVlCustomAppStorage::GetCharName(char16_t ch) const {
  return storage::GetCharName(ch);
}

std::u16string TVlCustomAppStorage::GetIntName(int32_t value) const {
  return storage::GetIntName(value);
}

void TVlCustomAppStorage::ResolvePath(std::u16string_view inPath,
                                      TVlCustomAppStorage*& targetStore,
                                      std::u16string& targetPath) {
  targetPath = u'\\' + NormalizePaths({FCurPath, inPath});
  targetStore = this;
  const TVlAppSubStorage* sub = FSubStorages->FindSubStorage(targetPath);
  if (sub == nullptr || sub->AppStorage() == nullptr) return;
  targetStore = sub->AppStorage();
  targetPath = u'\\' + NormalizePaths({std::u16string_view(targetPath).substr(sub->RootPath().size() + 1)});
  if (targetPath == u"\\") throw EVLAppStorageError(u"Invalid path");
}

bool TVlCustomAppStorage::ContainsSubStorage(const TVlCustomAppStorage* storage) const {
  for (int i = FSubStorages->Count() - 1; i >= 0; --i) {
    const TVlCustomAppStorage* target = FSubStorages->Item(i).AppStorage();
    if (target && (target == storage || target->ContainsSubStorage(storage))) return true;
  }
  return false;
}

// Queries -------------------------------------------------------------------------------

bool TVlCustomAppStorage::IsFolder(std::u16string_view path, bool listIsValue) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->PhysicalIsFolder(absolute, listIsValue);
}

bool TVlCustomAppStorage::PathExists(std::u16string_view path) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->PhysicalPathExists(absolute);
}

bool TVlCustomAppStorage::ValueStored(std::u16string_view path) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->PhysicalValueStored(absolute);
}

bool TVlCustomAppStorage::ListStored(std::u16string_view path, std::u16string_view itemName) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->PhysicalListStored(absolute, itemName);
}

void TVlCustomAppStorage::DeleteValue(std::u16string_view path) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  if (target->TakesWrites()) target->PhysicalDeleteValue(absolute);
}

void TVlCustomAppStorage::DeleteSubTree(std::u16string_view path) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  if (target->TakesWrites()) target->PhysicalDeleteSubTree(absolute);
}

// Public typed operations ---------------------------------------------------------------

#define VELTRUM_RESOLVE(path)   \
  TVlCustomAppStorage* target; \
  std::u16string absolute;     \
  ResolvePath(path, target, absolute)

int32_t TVlCustomAppStorage::ReadInteger(std::u16string_view path, int32_t defaultValue) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadInteger(absolute, defaultValue);
}

void TVlCustomAppStorage::WriteInteger(std::u16string_view path, int32_t value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteInteger(absolute, value);
}

double TVlCustomAppStorage::ReadFloat(std::u16string_view path, double defaultValue) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadFloat(absolute, defaultValue);
}

void TVlCustomAppStorage::WriteFloat(std::u16string_view path, double value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteFloat(absolute, value);
}

std::u16string TVlCustomAppStorage::ReadString(std::u16string_view path,
                                               std::u16string_view defaultValue) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadString(absolute, defaultValue);
}

void TVlCustomAppStorage::WriteString(std::u16string_view path, std::u16string_view value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteString(absolute, value);
}

void TVlCustomAppStorage::SetXMLProperty(std::u16string_view path, std::u16string_view name,
                                         std::u16string_view value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedSetXMLProperty(absolute, name, value);
}

int TVlCustomAppStorage::ReadBinary(std::u16string_view path, std::span<uint8_t> buffer) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadBinary(absolute, buffer);
}

void TVlCustomAppStorage::WriteBinary(std::u16string_view path, std::span<const uint8_t> buffer) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteBinary(absolute, buffer);
}

TDateTime TVlCustomAppStorage::ReadDateTime(std::u16string_view path, TDateTime defaultValue) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadDateTime(absolute, defaultValue);
}

void TVlCustomAppStorage::WriteDateTime(std::u16string_view path, TDateTime value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteDateTime(absolute, value);
}

bool TVlCustomAppStorage::ReadBoolean(std::u16string_view path, bool defaultValue) {
  VELTRUM_RESOLVE(path);
  return target->TypedReadBoolean(absolute, defaultValue);
}

void TVlCustomAppStorage::WriteBoolean(std::u16string_view path, bool value) {
  VELTRUM_RESOLVE(path);
  if (target->TakesWrites()) target->TypedWriteBoolean(absolute, value);
}

#undef VELTRUM_RESOLVE

std::u16string TVlCustomAppStorage::ReadWideString(std::u16string_view path,
                                                   std::u16string_view defaultValue) {
  return PhysicalReadWideString(path, defaultValue);
}

void TVlCustomAppStorage::WriteWideString(std::u16string_view path, std::u16string_view value) {
  PhysicalWriteWideString(path, value);
}

// Base primitives ------------------------------------------------------------------------

bool TVlCustomAppStorage::PhysicalListStored(std::u16string_view path, std::u16string_view) {
  std::u16string countPath(path);
  if (countPath.empty() || countPath.back() != u'\\') countPath += u'\\';
  return PhysicalValueStored(countPath + u"Count");
}

std::u16string TVlCustomAppStorage::PhysicalReadWideString(std::u16string_view path,
                                                           std::u16string_view defaultValue) {
  return ReadString(path, defaultValue);
}

void TVlCustomAppStorage::PhysicalWriteWideString(std::u16string_view path,
                                                  std::u16string_view value) {
  PhysicalWriteString(path, value);
}

TDateTime TVlCustomAppStorage::PhysicalReadDateTime(std::u16string_view path,
                                                    TDateTime defaultValue) {
  return PhysicalReadFloat(path, defaultValue);
}

void TVlCustomAppStorage::PhysicalWriteDateTime(std::u16string_view path, TDateTime value) {
  PhysicalWriteFloat(path, value);
}

bool TVlCustomAppStorage::PhysicalReadBoolean(std::u16string_view path, bool defaultValue) {
  return PhysicalReadInteger(path, defaultValue ? 1 : 0) != 0;
}

void TVlCustomAppStorage::PhysicalWriteBoolean(std::u16string_view path, bool value) {
  PhysicalWriteInteger(path, value ? 1 : 0);
}

// Typed layer ----------------------------------------------------------------------------

int32_t TVlCustomAppStorage::TypedReadInteger(std::u16string_view path, int32_t defaultValue) {
  if (FStorageOptions->DefaultIfValueNotExists() && !IsStored(path)) return defaultValue;
  try {
    return PhysicalReadInteger(path, defaultValue);
  } catch (const EConvertError&) {
    if (FStorageOptions->DefaultIfReadConvertError()) return defaultValue;
    throw;
  }
}

void TVlCustomAppStorage::TypedWriteInteger(std::u16string_view path, int32_t value) {
  PhysicalWriteInteger(path, value);
}

template <typename ToText, typename FromText, typename ReadNumber>
double TVlCustomAppStorage::TypedReadDouble(std::u16string_view path, double defaultValue, bool asText,
                                            ToText toText, FromText fromText, ReadNumber readNumber) {
  if (FStorageOptions->DefaultIfValueNotExists() && !IsStored(path)) return defaultValue;
  const auto readText = [&] {
    return fromText(DecryptPropertyValue(PhysicalReadString(path, EncryptPropertyValue(toText(defaultValue)))));
  };
  try {
    if (asText) {
      try {
        return readText();
      } catch (const EConvertError&) {
        return readNumber(path, defaultValue);
      }
    }
    try {
      return readNumber(path, defaultValue);
    } catch (const EConvertError&) {
      return readText();
    }
  } catch (const EConvertError&) {
    if (FStorageOptions->DefaultIfReadConvertError()) return defaultValue;
    throw;
  }
}

template <typename ToText, typename WriteNumber>
void TVlCustomAppStorage::TypedWriteDouble(std::u16string_view path, double value, bool asText, ToText toText,
                                           WriteNumber writeNumber) {
  if (asText) {
    PhysicalWriteString(path, EncryptPropertyValue(toText(value)));
  } else {
    writeNumber(path, value);
  }
}

double TVlCustomAppStorage::TypedReadFloat(std::u16string_view path, double defaultValue) {
  return TypedReadDouble(path, defaultValue, FStorageOptions->FloatAsString(), &FloatToStr, &StrToFloat,
                         [this](std::u16string_view at, double value) { return PhysicalReadFloat(at, value); });
}

void TVlCustomAppStorage::TypedWriteFloat(std::u16string_view path, double value) {
  TypedWriteDouble(path, value, FStorageOptions->FloatAsString(), &FloatToStr,
                   [this](std::u16string_view at, double number) { PhysicalWriteFloat(at, number); });
}

std::u16string TVlCustomAppStorage::TypedReadString(std::u16string_view path,
                                                    std::u16string_view defaultValue) {
  if (FStorageOptions->DefaultIfValueNotExists() && !IsStored(path)) {
    return std::u16string(defaultValue);
  }
  try {
    return DecryptPropertyValue(
        PhysicalReadString(path, EncryptPropertyValue(std::u16string(defaultValue))));
  } catch (const EConvertError&) {
    if (FStorageOptions->DefaultIfReadConvertError()) return std::u16string(defaultValue);
    throw;
  }
}

void TVlCustomAppStorage::TypedWriteString(std::u16string_view path, std::u16string_view value) {
  PhysicalWriteString(path, EncryptPropertyValue(std::u16string(value)));
}

int TVlCustomAppStorage::TypedReadBinary(std::u16string_view path, std::span<uint8_t> buffer) {
  return PhysicalReadBinary(path, buffer);
}

void TVlCustomAppStorage::TypedWriteBinary(std::u16string_view path,
                                           std::span<const uint8_t> buffer) {
  PhysicalWriteBinary(path, buffer);
}

TDateTime TVlCustomAppStorage::TypedReadDateTime(std::u16string_view path, TDateTime defaultValue) {
  return TypedReadDouble(
      path, defaultValue, FStorageOptions->DateTimeAsString(), [this](TDateTime value) { return DateTimeToText(value); },
      [this](std::u16string_view text) { return TextToDateTime(text); },
      [this](std::u16string_view at, TDateTime value) { return PhysicalReadDateTime(at, value); });
}

void TVlCustomAppStorage::TypedWriteDateTime(std::u16string_view path, TDateTime value) {
  TypedWriteDouble(path, value, FStorageOptions->DateTimeAsString(), [this](TDateTime date) { return DateTimeToText(date); },
                   [this](std::u16string_view at, TDateTime date) { PhysicalWriteDateTime(at, date); });
}

bool TVlCustomAppStorage::TypedReadBoolean(std::u16string_view path, bool defaultValue) {
  const TVlCustomAppStorageOptions& options = *FStorageOptions;
  if (options.DefaultIfValueNotExists() && !IsStored(path)) return defaultValue;
  try {
    if (!options.BooleanAsString()) return PhysicalReadBoolean(path, defaultValue);
    try {
      const std::u16string text = DecryptPropertyValue(PhysicalReadString(
          path, EncryptPropertyValue(defaultValue ? options.DefaultTrueString()
                                                  : options.DefaultFalseString())));
      if (options.IsValueTrueString(text)) return true;
      if (options.IsValueFalseString(text)) return false;
    } catch (const EConvertError&) {
    }
    return PhysicalReadBoolean(path, defaultValue);
  } catch (const EConvertError&) {
    if (options.DefaultIfReadConvertError()) return defaultValue;
    throw;
  }
}

void TVlCustomAppStorage::TypedWriteBoolean(std::u16string_view path, bool value) {
  const TVlCustomAppStorageOptions& options = *FStorageOptions;
  if (options.BooleanAsString()) {
    PhysicalWriteString(path, EncryptPropertyValue(value ? options.DefaultTrueString()
                                                         : options.DefaultFalseString()));
  } else {
    PhysicalWriteBoolean(path, value);
  }
}

// Encryption -----------------------------------------------------------------------------

// The base64 form is written without the usual line breaks every 76 characters: a
// value never carries a line break into the settings file.
std::u16string TVlCustomAppStorage::EncryptPropertyValue(std::u16string value) const {
  if (!FOnEncryptPropertyValue || !IsPropertyValueCryptEnabled()) return value;
  FOnEncryptPropertyValue(value);
  return FromAscii(Base64EncodePlain(ToUtf8(value)));
}

std::u16string TVlCustomAppStorage::DecryptPropertyValue(std::u16string value) const {
  if (!FOnDecryptPropertyValue || !IsPropertyValueCryptEnabled()) return value;
  value = FromUtf8(Base64DecodeText(ToUtf8(value)));
  FOnDecryptPropertyValue(value);
  return value;
}

// Text forms -----------------------------------------------------------------------------

std::u16string TVlCustomAppStorage::FloatToStr(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return FromQt(locale.toString(value, 'g', QLocale::FloatingPointShortest));
}

double TVlCustomAppStorage::StrToFloat(std::u16string_view text) {
  QLocale locale;
  bool ok = false;
  const double value = locale.toDouble(ToQt(TrimBlanks(text)), &ok);
  if (!ok) {
    throw NotAFloat(text);
  }
  return value;
}

TVlCustomAppStorage::FormatSettings TVlCustomAppStorage::CurrentFormatSettings() {
  if (!IsUpdating()) {
    const QLocale locale;
    const TVlTranslateString& engine = ActiveTranslateStringEngine();
    // The engine's separators hold wherever they are set; unset ones are the locale's.
    const auto chosen = [](char16_t own, char16_t locale) {
      return own == TVlTranslateString::UnsetSeparator ? locale : own;
    };
    const TSeparators separators{chosen(engine.DateSeparator(), LocaleDateSeparator()),
                                 chosen(engine.TimeSeparator(), u':')};
    CachedFormatSettings.dateFormat =
        engine.DateFormat().empty()
            ? WithSeparator(locale.dateFormat(QLocale::ShortFormat), LocaleDateSeparator(), separators.date)
            : EngineFormatToQt(engine.DateFormat(), separators);
    CachedFormatSettings.timeFormat = engine.TimeFormat().empty()
                                          ? WithSeparator(u"HH:mm:ss"_qs, u':', separators.time)
                                          : EngineFormatToQt(engine.TimeFormat(), separators);
  }
  return CachedFormatSettings;
}

std::u16string TVlCustomAppStorage::DateTimeToText(TDateTime value) {
  const QLocale locale;
  const QDateTime when = FromDayCount(value);
  if (FStorageOptions->UseTranslateStringEngineDateTimeFormats()) {
    const FormatSettings formats = CurrentFormatSettings();
    return FromQt(locale.toString(when, FormatOf(formats.dateFormat, formats.timeFormat)));
  }
  return FromQt(
      locale.toString(when, FormatOf(locale.dateFormat(QLocale::ShortFormat), u"HH:mm:ss"_qs)));
}

TDateTime TVlCustomAppStorage::TextToDateTime(std::u16string_view text) {
  const QLocale locale;
  const QString trimmed = ToQt(TrimBlanks(text));
  if (FStorageOptions->UseTranslateStringEngineDateTimeFormats()) {
    const FormatSettings formats = CurrentFormatSettings();
    const QDateTime when =
        locale.toDateTime(trimmed, FormatOf(formats.dateFormat, formats.timeFormat));
    if (when.isValid()) return ToDayCount(when);
  }
  const QString date = locale.dateFormat(QLocale::ShortFormat);
  for (const QString& format : {FormatOf(date, u"HH:mm:ss"_qs), date}) {
    const QDateTime when = locale.toDateTime(trimmed, format);
    if (when.isValid()) return ToDayCount(when);
  }
  throw NotADateTime(text);
}

// Update nesting, flush and reload -------------------------------------------------------

void TVlCustomAppStorage::BeginUpdate() {
  CurrentFormatSettings();
  ReloadIfNeeded();
  ++FUpdateCount;
  for (int i = 0; i < FSubStorages->Count(); ++i) {
    if (TVlCustomAppStorage* target = FSubStorages->Item(i).AppStorage()) target->BeginUpdate();
  }
}

void TVlCustomAppStorage::EndUpdate() {
  for (int i = 0; i < FSubStorages->Count(); ++i) {
    if (TVlCustomAppStorage* target = FSubStorages->Item(i).AppStorage()) target->EndUpdate();
  }
  --FUpdateCount;
  FlushIfNeeded();
  if (FUpdateCount < 0) FUpdateCount = 0;
}

void TVlCustomAppStorage::ReloadIfNeeded() {
  if (ReloadNeeded()) Reload();
}

void TVlCustomAppStorage::FlushIfNeeded() {
  if (FlushNeeded()) Flush();
}

// Options and engines --------------------------------------------------------------------

void TVlCustomAppStorage::SetStorageOptions(const TVlCustomAppStorageOptions* value) {
  if (value != nullptr && value != FStorageOptions.get()) FStorageOptions->Assign(*value);
}

TVlTranslateString& TVlCustomAppStorage::ActiveTranslateStringEngine() const {
  if (FTranslateStringEngine) return *FTranslateStringEngine;
  return *FInternalTranslateStringEngine;
}

// Version check and name lookup ----------------------------------------------------------

void TVlCustomAppStorage::CheckDeletePathByVersion(std::u16string_view path,
                                                   int32_t versionNumber, bool deleteIfNotEqual,
                                                   bool writeVersionNumber,
                                                   std::u16string_view versionName) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  if (!target->TakesWrites() || versionName.empty()) return;
  target->BeginUpdate();
  try {
    const std::u16string versionPath = NormalizePaths({path, versionName});
    const int32_t stored = target->ReadInteger(versionPath, 0);
    if (deleteIfNotEqual ? stored != versionNumber : stored < versionNumber) {
      target->DeleteSubTree(path);
    }
    if (writeVersionNumber && stored != versionNumber) {
      target->WriteInteger(versionPath, versionNumber);
    }
  } catch (...) {
    target->EndUpdate();
    throw;
  }
  target->EndUpdate();
}

void TVlCustomAppStorage::GetStoredValues(std::u16string_view path,
                                          std::vector<TVlStoredName>& names,
                                          TVlAppStorageEnumOptions options) {
  names.clear();
  const std::u16string searchRoot = NormalizePaths({path});
  std::u16string prefix;
  if ((options & aeoReportRelative) == 0) {
    prefix = NormalizePaths({FCurPath, searchRoot}) + u'\\';
  }
  const auto add = [&](const std::u16string& name, unsigned mask) {
    for (TVlStoredName& entry : names) {
      if (SameText(entry.name, name)) {
        entry.mask |= mask;
        return;
      }
    }
    names.push_back({name, mask});
  };
  const std::function<void(const std::u16string&, const std::u16string&)> collect =
      [&](const std::u16string& namePrefix, const std::u16string& searchPath) {
        if (options & aeoValues) {
          std::vector<std::u16string> values;
          EnumValueNames(searchPath, values, (options & aeoReportListAsValue) != 0);
          for (const std::u16string& value : values) {
            add(value.empty() ? namePrefix.substr(0, namePrefix.empty() ? 0 : namePrefix.size() - 1)
                              : namePrefix + value,
                2);
          }
        }
        if ((options & (aeoFolders | aeoRecursive)) == 0) return;
        std::vector<std::u16string> folders;
        EnumFolderNames(searchPath, folders, false);
        for (const std::u16string& folder : folders) {
          if ((options & aeoFolders) &&
              IsFolder(searchPath + u'\\' + folder, (options & aeoReportListAsValue) != 0)) {
            add(namePrefix + folder, 1);
          }
          if (options & aeoRecursive) {
            collect(NormalizePaths({namePrefix, folder}) + u'\\',
                    NormalizePaths({searchPath, folder}));
          }
        }
      };
  collect(prefix, searchRoot);
  if (!prefix.empty()) {
    const std::u16string self = prefix.substr(0, prefix.size() - 1);
    std::erase_if(names, [&](const TVlStoredName& entry) { return entry.name == self; });
  }
}

}  // namespace veltrum::storage
