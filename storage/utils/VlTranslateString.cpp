#include "storage/utils/VlTranslateString.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QString>
#include <QVariant>

#include "platform/pure/AsciiText.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcFileVersionInfo.h"
#include "storage/utils/InformationMessages.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// The first character of a locale format that is not a format letter or a blank.
char16_t SeparatorOf(const QString& format, char16_t fallback) {
  for (const QChar c : format)
    if (!c.isLetter() && c != u' ' && c != u'\'') return c.unicode();
  return fallback;
}

// The first character of a format that is not one of the date (or time) letters.
char16_t DeriveSeparator(std::u16string_view format, std::u16string_view letters) {
  for (const char16_t c : format)
    if (letters.find(CharToLower(c)) == std::u16string_view::npos) return c;
  return TVlTranslateString::UnsetSeparator;
}

std::u16string Padded(int value, std::size_t width) {
  std::u16string digits = FromAscii(std::to_string(value));
  while (digits.size() < width) digits.insert(digits.begin(), u'0');
  return digits;
}

std::u16string ScreenText(bool wholeDesktop) {
  int width = 0;
  int height = 0;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize size = wholeDesktop ? screen->virtualSize() : screen->size();
      width = size.width();
      height = size.height();
    }
  }
  return FromAscii(std::to_string(width) + "x" + std::to_string(height));
}

}  // namespace

std::u16string FormatDateTimeText(std::u16string_view Format, const QDateTime& When) {
  const QLocale locale;
  const QDate date = When.date();
  const QTime time = When.time();
  std::u16string result;
  std::size_t i = 0;
  while (i < Format.size()) {
    const char16_t letter = CharToLower(Format[i]);
    std::size_t run = 1;
    while (i + run < Format.size() && CharToLower(Format[i + run]) == letter) ++run;
    switch (letter) {
      case u'd':
        if (run >= 4) result += ToU16(locale.dayName(date.dayOfWeek(), QLocale::LongFormat));
        else if (run == 3) result += ToU16(locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
        else result += Padded(date.day(), run);
        break;
      case u'm':
        if (run >= 4) result += ToU16(locale.monthName(date.month(), QLocale::LongFormat));
        else if (run == 3) result += ToU16(locale.monthName(date.month(), QLocale::ShortFormat));
        else result += Padded(date.month(), run);
        break;
      case u'y':
        result += run <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        break;
      case u'h':
        result += Padded(time.hour(), std::min<std::size_t>(run, 2));
        break;
      case u'n':
        result += Padded(time.minute(), std::min<std::size_t>(run, 2));
        break;
      case u's':
        result += Padded(time.second(), std::min<std::size_t>(run, 2));
        break;
      case u'/':
        result.append(run, LocaleDateSeparator());
        break;
      case u':':
        result.append(run, LocaleTimeSeparator());
        break;
      default:
        result.append(Format.substr(i, run));
        break;
    }
    i += run;
  }
  return result;
}

char16_t LocaleDateSeparator() { return SeparatorOf(QLocale().dateFormat(QLocale::ShortFormat), u'/'); }

char16_t LocaleTimeSeparator() { return SeparatorOf(QLocale().timeFormat(QLocale::ShortFormat), u':'); }

TVlTranslateString::TVlTranslateString(QObject* AOwner) : TVlComponent(AOwner) {}
TVlTranslateString::~TVlTranslateString() = default;

std::u16string& TVlTranslateString::DefaultCompanyName() {
  static std::u16string name;
  return name;
}

void TVlTranslateString::SetDateFormat(std::u16string_view Value) {
  FDateFormat = Value;
  if (FDateSeparator == UnsetSeparator) FDateSeparator = DeriveSeparator(Value, u"dmy");
}

void TVlTranslateString::SetTimeFormat(std::u16string_view Value) {
  FTimeFormat = Value;
  if (FTimeSeparator == UnsetSeparator) FTimeSeparator = DeriveSeparator(Value, u"hnsmz");
}

std::u16string TVlTranslateString::TranslateString(std::u16string_view Input) {
  bool changed = false;
  return TranslateString(Input, changed);
}

std::u16string TVlTranslateString::TranslateString(std::u16string_view Input, bool& Changed) {
  Changed = false;
  std::u16string result;
  std::u16string_view rest = Input;
  const std::u16string_view left = FLeftDelimiter;
  const std::u16string_view right = FRightDelimiter;
  while (!rest.empty()) {
    const auto open = left.empty() ? std::u16string_view::npos : rest.find(left);
    if (open == std::u16string_view::npos) {
      result += rest;
      break;
    }
    result += rest.substr(0, open);
    rest.remove_prefix(open + 1);  // the delimiter counts as one character
    const auto close = right.empty() ? std::u16string_view::npos : rest.find(right);
    if (close == std::u16string_view::npos) {
      result += left;
      result += rest;
      break;
    }
    const std::u16string_view name = rest.substr(0, close);
    std::u16string text;
    if (ProcessCommand(name, text)) {
      result += text;
      rest.remove_prefix(close + 1);
      Changed = true;
    } else {
      // Keep the closing delimiter: it may open the next macro.
      result += left;
      result += name;
      rest.remove_prefix(close);
    }
  }
  return result;
}

bool TVlTranslateString::ProcessCommand(std::u16string_view Name, std::u16string& Text) {
  std::u16string_view trimmed = Name;
  while (!trimmed.empty() && trimmed.front() == u' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == u' ') trimmed.remove_suffix(1);
  // Command names are ASCII: only its letters fold, whatever the locale.
  const std::u16string command = platform::UpperAscii(trimmed);

  bool known = true;
  Text.clear();
  if (command == u"APPL_NAME") {
    Text = VersionValue(vkProductName, u"APPL_NAME");
    if (Text.empty()) Text = ChangeFileExt(ExtractFileName(ExecutableFileName()), u"");
  } else if (command == u"COMPANY_NAME") {
    Text = VersionValue(vkCompanyName, u"COMPANY_NAME");
    if (Text.empty()) Text = DefaultCompanyName();
  } else if (command == u"FILEVERSION") {
    Text = VersionValue(vkFileVersion, u"FILEVERSION");
  } else if (command == u"PRODUCTVERSION") {
    Text = VersionValue(vkProductVersion, u"PRODUCTVERSION");
  } else if (command == u"DATE") {
    Text = FormatDateTimeText(FDateFormat, Now());
  } else if (command == u"TIME") {
    Text = FormatDateTimeText(FTimeFormat, Now());
  } else if (command == u"DATETIME") {
    Text = FormatDateTimeText(FDateTimeFormat, Now());
  } else if (command == u"EXENAME") {
    Text = ExecutableFileName();
  } else if (command == u"FILENAME") {
    Text = ChangeFileExt(ExtractFileName(ExecutableFileName()), u"");
  } else if (command == u"FULLDIREXE") {
    Text = PathRemoveSeparator(ExtractFilePath(ExecutableFileName()));
  } else if (command == u"FORMNAME") {
    if (QObject* form = OwnerForm()) Text = ToU16(form->objectName());
  } else if (command == u"FORMCAPTION") {
    if (QObject* form = OwnerForm()) Text = ToU16(form->property("windowTitle").toString());
  } else if (command == u"SCREENSIZE") {
    Text = ScreenText(false);
  } else if (command == u"DESKTOPSIZE") {
    Text = ScreenText(true);
  } else {
    known = false;
  }
  if (FOnProcessCommand) FOnProcessCommand(*this, command, Text, known);
  return known;
}

std::unique_ptr<TVcFileVersionInfo> TVlTranslateString::OpenVersionInfo() {
  return std::make_unique<TVcFileVersionInfo>(TVcFileVersionInfo::ProgramRecord());
}

void TVlTranslateString::ShowVersionMessage(const platform::TMessageText& Message) { ShowInformation(Message); }

QDateTime TVlTranslateString::Now() const { return QDateTime::currentDateTime(); }

std::u16string TVlTranslateString::VersionValue(VersionKey Key, const char16_t* MacroName) {
  if (FHandled[Key]) return FVersionValues[Key];
  try {
    const std::unique_ptr<TVcFileVersionInfo> info = OpenVersionInfo();
    switch (Key) {
      case vkProductName: FVersionValues[Key] = info->ProductName(); break;
      case vkCompanyName: FVersionValues[Key] = info->CompanyName(); break;
      case vkFileVersion: FVersionValues[Key] = info->FileVersion(); break;
      case vkProductVersion: FVersionValues[Key] = info->ProductVersion(); break;
    }
  } catch (const EVcFileVersionInfoError&) {
    static const char16_t* const fallbacks[] = {u"MyVLApplication", u"MyCompany", u"0.0.0.0", u"0.0.0.0"};
    FVersionValues[Key] = fallbacks[Key];
    ShowVersionMessage(platform::Said("The Default Root Value \"%1\" has been replaced with \"%2\".\n"
                                      "Please change the value in the project's version record.")
                           .Text(ToUtf8(MacroName))
                           .Text(ToUtf8(FVersionValues[Key])));
  }
  FHandled[Key] = true;
  return FVersionValues[Key];
}

QObject* TVlTranslateString::OwnerForm() const {
  // A form is a window: a dialog or main window, or a widget without a widget above it.
  for (QObject* object = Owner(); object != nullptr; object = object->parent()) {
    if (!object->isWidgetType()) continue;
    if (object->inherits("QDialog") || object->inherits("QMainWindow")) return object;
    if (object->parent() == nullptr || !object->parent()->isWidgetType()) return object;
  }
  return nullptr;
}

std::u16string TVlTranslateString::ExecutableFileName() const { return GetModulePath(); }

}  // namespace veltrum::storage
