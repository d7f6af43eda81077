// TVlTranslateString: expands %NAME% macros in a text — the program's product and
// company names and versions (from the version record), the date and time, the
// executable's path parts, the owning form's name and caption, and the screen and
// desktop sizes. Every settings store owns one for its file name. UI thread only.
//
// Unknown names and unterminated macros are copied unchanged; names are compared
// after trimming blanks and upper-casing, so "% date %" works like "%DATE%".
#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pure/MessageText.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {

class TVcFileVersionInfo;
class TVlTranslateString;

using TProcessCommandEvent = std::function<void(TVlTranslateString& Sender, const std::u16string& Command,
                                                std::u16string& CommandResult, bool& Changed)>;

// Formats a local date-time with the letters d, m, y, h, n, s (dd, mm, yyyy, hh, nn, ss;
// ddd/dddd and mmm/mmmm give day and month names; "/" and ":" the locale's separators);
// every other character is copied.
std::u16string FormatDateTimeText(std::u16string_view Format, const QDateTime& When);
// What "/" and ":" stand for in such a format: the separators of the locale's short date
// and time formats ("/" and ":" when a format has none).
char16_t LocaleDateSeparator();
char16_t LocaleTimeSeparator();

class TVlTranslateString : public TVlComponent {
 public:
  static constexpr char16_t UnsetSeparator = u'\xFF';

  explicit TVlTranslateString(QObject* AOwner = nullptr);
  ~TVlTranslateString() override;

  std::u16string TranslateString(std::u16string_view Input);
  std::u16string TranslateString(std::u16string_view Input, bool& Changed);
  // Expands one macro name; true when it is known or the handler accepted it.
  bool ProcessCommand(std::u16string_view Name, std::u16string& Text);

  const std::u16string& DateFormat() const { return FDateFormat; }
  void SetDateFormat(std::u16string_view Value);
  const std::u16string& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(std::u16string_view Value);
  const std::u16string& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(std::u16string_view Value) { FDateTimeFormat = Value; }
  char16_t DateSeparator() const { return FDateSeparator; }
  void SetDateSeparator(char16_t Value) { FDateSeparator = Value; }
  char16_t TimeSeparator() const { return FTimeSeparator; }
  void SetTimeSeparator(char16_t Value) { FTimeSeparator = Value; }
  const std::u16string& LeftDelimiter() const { return FLeftDelimiter; }
  void SetLeftDelimiter(std::u16string_view Value) { FLeftDelimiter = Value; }
  const std::u16string& RightDelimiter() const { return FRightDelimiter; }
  void SetRightDelimiter(std::u16string_view Value) { FRightDelimiter = Value; }
  const TProcessCommandEvent& OnProcessCommand() const { return FOnProcessCommand; }
  void SetOnProcessCommand(TProcessCommandEvent Value) { FOnProcessCommand = std::move(Value); }

  // The company name used when the version record has none; empty unless the program
  // assigns one.
  static std::u16string& DefaultCompanyName();

 protected:
  // The version information of the running program (its version record).
  virtual std::unique_ptr<TVcFileVersionInfo> OpenVersionInfo();
  // Tells that a version value was replaced by its fallback (ShowInformation).
  virtual void ShowVersionMessage(const platform::TMessageText& Message);
  virtual QDateTime Now() const;

 private:
  enum VersionKey { vkProductName, vkCompanyName, vkFileVersion, vkProductVersion };
  std::u16string VersionValue(VersionKey Key, const char16_t* MacroName);
  QObject* OwnerForm() const;
  std::u16string ExecutableFileName() const;

  bool FHandled[4] = {false, false, false, false};
  std::u16string FVersionValues[4];
  std::u16string FDateFormat = u"dd_mm_yyyy";
  char16_t FDateSeparator = UnsetSeparator;
  std::u16string FDateTimeFormat = u"dd_mm_yyyy hh_nn_ss";
  std::u16string FLeftDelimiter = u"%";
  std::u16string FRightDelimiter = u"%";
  std::u16string FTimeFormat = u"hh_nn_ss";
  char16_t FTimeSeparator = UnsetSeparator;
  TProcessCommandEvent FOnProcessCommand;
};

}  // namespace veltrum::storage
