// The %NAME% macro engine and the program's version information.
#include <gtest/gtest.h>

#include <QObject>

#include "VersionRecord.h"
#include "storage/utils/InformationMessages.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcFileVersionInfo.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/VlTranslateString.h"

namespace veltrum::storage {
namespace {

// A translator with a fixed clock, and optionally without version information; it
// records its messages unless told to show them as every translator does.
class FixedTranslator : public TVlTranslateString {
 public:
  explicit FixedTranslator(QObject* owner = nullptr, bool withVersion = true)
      : TVlTranslateString(owner), withVersion_(withVersion) {}
  std::vector<std::u16string> messages;
  bool recordMessages = true;

 protected:
  QDateTime Now() const override { return QDateTime(QDate(2026, 12, 11), QTime(3, 15, 42)); }
  std::unique_ptr<TVcFileVersionInfo> OpenVersionInfo() override {
    if (!withVersion_) throw EVcFileVersionInfoError("File contains no version information");
    return TVlTranslateString::OpenVersionInfo();
  }
  void ShowVersionMessage(const platform::TMessageText& message) override {
    if (!recordMessages) return TVlTranslateString::ShowVersionMessage(message);
    messages.push_back(FromUtf8(message.English()));
  }

 private:
  bool withVersion_;
};

TEST(TranslateString, ExpansionTable) {
  FixedTranslator translator;
  struct Case {
    std::u16string input, expected;
    bool changed;
  };
  const Case cases[] = {
      {u"plain text", u"plain text", false},
      {u"%", u"%", false},
      {u"abc%", u"abc%", false},
      {u"abc%def", u"abc%def", false},
      {u"%UNKNOWN%", u"%UNKNOWN%", false},
      {u"%%", u"%%", false},
      {u"%UNKNOWN%DATE%", u"%UNKNOWN11_12_2026", true},
      {u"% date %", u"11_12_2026", true},
      {u"%time%-%DATETIME%", u"03_15_42-11_12_2026 03_15_42", true},
      {u"50% of %FILEVERSION%", u"50% of " VELTRUM_FILE_VERSION, true},
      {u"%APPL_NAME%/%PRODUCTVERSION%", VELTRUM_PRODUCT_NAME u"/" VELTRUM_PRODUCT_VERSION, true},
      {u"/x/%FOO%/y", u"/x/%FOO%/y", false},
      {u"%FORMNAME%|%FORMCAPTION%", u"|", true},
  };
  for (const Case& c : cases) {
    bool changed = !c.changed;
    EXPECT_EQ(translator.TranslateString(c.input, changed), c.expected) << ToUtf8(c.input);
    EXPECT_EQ(changed, c.changed) << ToUtf8(c.input);
  }
  EXPECT_EQ(translator.TranslateString(u"%EXENAME%"), GetModulePath());
  EXPECT_EQ(translator.TranslateString(u"%FULLDIREXE%/%FILENAME%"), GetModulePath());
}

TEST(TranslateString, HandlerAddsNamesAndOwnerChainStopsWithoutForm) {
  QObject owner;  // not a form, no form above it
  FixedTranslator translator(&owner);
  translator.SetOnProcessCommand(
      [](TVlTranslateString&, const std::u16string& command, std::u16string& text, bool& changed) {
        if (command == u"USER") {
          text = u"alice";
          changed = true;
        }
      });
  EXPECT_EQ(translator.TranslateString(u"/home/%user%/%FORMNAME%x"), u"/home/alice/x");
}

TEST(TranslateString, MissingVersionInformationFallsBackOnce) {
  FixedTranslator translator(nullptr, false);
  EXPECT_EQ(translator.TranslateString(u"%APPL_NAME%"), u"MyVLApplication");
  EXPECT_EQ(translator.TranslateString(u"%APPL_NAME% %COMPANY_NAME%"), u"MyVLApplication MyCompany");
  ASSERT_EQ(translator.messages.size(), 2u);  // once per macro
  EXPECT_EQ(translator.messages[0],
            u"The Default Root Value \"APPL_NAME\" has been replaced with \"MyVLApplication\".\n"
            u"Please change the value in the project's version record.");
}

// Unless a translator tells it otherwise, the message goes to the shower the window
// installs, once per macro.
TEST(TranslateString, TheFallbackMessageGoesToTheInstalledShower) {
  std::vector<std::string> shown;
  SetInformationShower([&shown](const platform::TMessageText& message) { shown.push_back(message.English()); });
  FixedTranslator translator(nullptr, false);
  translator.recordMessages = false;
  translator.TranslateString(u"%FILEVERSION% %FILEVERSION% %PRODUCTVERSION%");
  SetInformationShower({});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            "The Default Root Value \"FILEVERSION\" has been replaced with \"0.0.0.0\".\n"
            "Please change the value in the project's version record.");
}

TEST(FileVersionInfo, VersionPartSplitting) {
  struct Case {
    std::u16string text, major, minor, release, build;
  };
  const Case cases[] = {{u"1, 2, 3, 4", u"1", u"2", u"3", u"4"},
                        {u"5", u"5", u"", u"", u"5"},
                        {u"1.2", u"1", u"", u"", u"2"},
                        {u"3.0.1.17", u"3", u"0", u"1", u"17"}};
  for (const Case& c : cases) {
    const auto parts = TVcFileVersionInfo::VersionParts(c.text);
    EXPECT_EQ(parts[0], c.major) << ToUtf8(c.text);
    EXPECT_EQ(parts[1], c.minor) << ToUtf8(c.text);
    EXPECT_EQ(parts[2], c.release) << ToUtf8(c.text);
    EXPECT_EQ(parts[3], c.build) << ToUtf8(c.text);
  }
}

TEST(FileVersionInfo, ProgramRecordLanguagesAndErrors) {
  const TVcFileVersionInfo info(GetModulePath());
  EXPECT_EQ(info.ProductName(), VELTRUM_PRODUCT_NAME);
  EXPECT_EQ(info.FileVersion(), VELTRUM_FILE_VERSION);
  EXPECT_EQ(info.BinFileVersion(), VELTRUM_FILE_VERSION);
  EXPECT_EQ(info.LanguageIds(0), u"040904B0");
  EXPECT_TRUE(info.TranslationMatchesLanguages(true));
  EXPECT_EQ(info.GetCustomFieldValue(u"companyname"), VELTRUM_COMPANY_NAME);
  EXPECT_THROW(info.GetCustomFieldValue(u""), EVcFileVersionInfoError);
  EXPECT_THROW(info.GetCustomFieldValue(u"Nope"), EVcFileVersionInfoError);
  EXPECT_THROW(info.Languages(1), EVcFileVersionInfoError);
  EXPECT_THROW(TVcFileVersionInfo(u"/nonexistent/file"), EVcFileVersionInfoError);
  EXPECT_THROW(TVcFileVersionInfo(u"/etc/hostname"), EVcFileVersionInfoError);
  // The program's module, named by an address of its code, and a window of no process.
  static const int inProgram = 0;
  EXPECT_EQ(TVcFileVersionInfo(TVcModuleHandle{&inProgram}).ProductName(), VELTRUM_PRODUCT_NAME);
  EXPECT_THROW(TVcFileVersionInfo(TVcModuleHandle{}), EVcError);
  EXPECT_THROW(TVcFileVersionInfo(static_cast<const QObject*>(nullptr)), EVcError);

  TVcVersionRecord record;
  record.Tables = {{0x0409u | (0x04B0u << 16), {{u"ProductName", u"first"}}},
                   {0x0407u | (0x04E4u << 16), {{u"ProductName", u"zweite"}}}};
  TVcFileVersionInfo two(record);
  EXPECT_EQ(two.ProductName(), u"first");
  two.SetLanguageIndex(1);
  EXPECT_EQ(two.ProductName(), u"zweite");
  EXPECT_THROW(two.SetLanguageIndex(2), EVcFileVersionInfoError);
  EXPECT_FALSE(two.TranslationMatchesLanguages(false));  // no translations at all
}

}  // namespace
}  // namespace veltrum::storage
