// The INI file store on real files in a temporary folder: file names, reload and flush,
// the byte layout through the store, and the failure cases (atomic flush under a
// failing write, writing only when changed, line-break injection, read-only files).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QLocale>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <random>
#include <filesystem>

#include "localisation/MessageTranslation.h"
#include "localisation/TextCatalog.h"
#include "platform/pure/FileNames.h"
#include "platform/DebugLog.h"
#include "storage/VlAppIniStorage.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StoppedChild.h"
#include "tests/support/TempFolder.h"

namespace veltrum::storage {
namespace {

namespace fs = std::filesystem;

using veltrum::testing::ReadFile;
using veltrum::testing::WriteFile;

std::u16string U16(const fs::path& path) { return platform::DecodeFileName(path.string()); }
// A message of the store as its English words.
std::u16string Words(const platform::TMessageText& message) { return U16(message.English()); }

class IniFileStore : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }

  // A store over the file, as the main window sets its own up.
  std::unique_ptr<TVlAppIniFileStorage> Open(const fs::path& file) {
    auto store = std::make_unique<TVlAppIniFileStorage>();
    store->SetLocation(flCustom);
    store->SetOnError([this](TVlCustomAppStorage&, const platform::TMessageText& message) {
      errors_.push_back(Words(message));
      told_.push_back(message);
    });
    store->SetFileName(U16(file));
    return store;
  }
  // The message in the words of the language, from the catalogues the program ships.
  static std::string InLanguage(const platform::TMessageText& message, const char* language) {
    l10n::InitLocalisation({"", QStringLiteral(VELTRUM_LOCALE_DIR)});
    l10n::SwitchLanguage(QString::fromLatin1(language));
    const std::string words = l10n::TranslateMessage(message).toStdString();
    l10n::FinishLocalisation();
    return words;
  }

  const veltrum::testing::TempFolder folder_;
  const fs::path dir_ = folder_.Path();
  std::vector<std::u16string> errors_;
  std::vector<platform::TMessageText> told_;  // what OnError and OnNotice were given
};

constexpr std::string_view kSettings =
    "[frmVeltrumMain]\n"
    "actRunAsAdmin_Checked=FALSE\n"
    "Language=de\n"
    "\n"
    "[CustomFolders]\n"
    "Count=2\n"
    "Item0=/home/a\n"
    "Item1=/home/b\n"
    "\n";

// Two windows that read the same file close one after the other: the second keeps what
// the first wrote and puts over it only what it changed itself (a value written anew,
// one deleted), not the values it read and wrote back unchanged.
TEST_F(IniFileStore, ASecondFlushKeepsWhatAnotherStoreWroteMeanwhile) {
  WriteFile(dir_ / "s.ini", kSettings);
  auto first = Open(dir_ / "s.ini");
  auto second = Open(dir_ / "s.ini");
  first->WriteString(u"frmVeltrumMain\\Language", u"fr");
  first->WriteString(u"CustomFolders\\Item2", u"/home/c");
  first->Flush();
  second->WriteString(u"frmVeltrumMain\\Language", u"de");  // as read
  second->WriteInteger(u"frmVeltrumMain\\maxfiles", 0);
  second->DeleteValue(u"frmVeltrumMain\\actRunAsAdmin_Checked");
  second->Flush();
  EXPECT_EQ(ReadFile(dir_ / "s.ini"),
            "[frmVeltrumMain]\n"
            "Language=fr\n"
            "maxfiles=0\n"
            "\n"
            "[CustomFolders]\n"
            "Count=2\n"
            "Item0=/home/a\n"
            "Item1=/home/b\n"
            "Item2=/home/c\n"
            "\n");
  EXPECT_EQ(second->ReadString(u"frmVeltrumMain\\Language", u""), u"fr") << "the store holds what it wrote";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(IniFileStore, FileNamesAndLocations) {
  auto store = Open(dir_ / "settings");
  EXPECT_EQ(store->FileName(), U16(dir_ / "settings.ini"));
  store->SetFileName(U16(dir_ / "other.conf"));
  EXPECT_EQ(store->FullFileName(), U16(dir_ / "other.conf"));

  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  store->SetLocation(flUserFolder);
  store->SetFileName(u"Sub/s.ini");
  EXPECT_EQ(store->FullFileName(), U16(dir_ / "Sub/s.ini"));
  store->SetLocation(flExeFile);
  store->SetFileName(u"/elsewhere/x.ini");
  EXPECT_EQ(fs::path(platform::EncodeFileName(store->FullFileName())).filename(), "x.ini");
  EXPECT_NE(store->FullFileName(), u"/elsewhere/x.ini");
  store->SetLocation(flWindows);
  EXPECT_EQ(store->FullFileName(), u"");
  store->SetLocation(flCustom);
  store->SetFileName(u"");
  EXPECT_EQ(store->FullFileName(), u"");
  store->SetOnGetFileName([this](TVlCustomAppMemoryFileStorage&, std::u16string& name) {
    name = U16(dir_ / "from-handler.ini");
  });
  EXPECT_EQ(store->FullFileName(), U16(dir_ / "from-handler.ini"));
}

TEST_F(IniFileStore, GoldenFileRoundTripsAndUnchangedContentIsNeverWritten) {
  for (const std::string prefix : {"", "\xEF\xBB\xBF"}) {
    const fs::path file = dir_ / "settings.ini";
    WriteFile(file, prefix + std::string(kSettings));
    auto store = Open(file);
    EXPECT_EQ(store->ReadBoolean(u"frmVeltrumMain\\actRunAsAdmin_Checked", true), false);

    // Another instance saves meanwhile; a run that changed nothing leaves that alone.
    WriteFile(file, "[Other]\nx=1\n\n");
    store->Flush();
    store.reset();
    EXPECT_EQ(ReadFile(file), "[Other]\nx=1\n\n");

    WriteFile(file, prefix + std::string(kSettings));
    store = Open(file);
    store->WriteBoolean(u"frmVeltrumMain\\actRunAsAdmin_Checked", true);
    store->WriteBoolean(u"frmVeltrumMain\\actRunAsAdmin_Checked", false);
    store->Flush();  // changed back: nothing to write
    EXPECT_EQ(ReadFile(file), prefix + std::string(kSettings));
    store->WriteString(u"frmVeltrumMain\\Language", u"fr");
    store->WriteInteger(u"New\\Section\\Value", 3);
    store.reset();  // flushes on destruction
    EXPECT_EQ(ReadFile(file), prefix +
                                  "[frmVeltrumMain]\nactRunAsAdmin_Checked=FALSE\nLanguage=fr\n\n"
                                  "[CustomFolders]\nCount=2\nItem0=/home/a\nItem1=/home/b\n\n"
                                  "[New\\Section]\nValue=3\n\n");
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(IniFileStore, CustomFoldersEraseAndRewriteThroughTheIniFile) {
  const fs::path file = dir_ / "settings.ini";
  WriteFile(file, kSettings);
  auto store = Open(file);
  TMemIniFile& ini = store->IniFile();
  EXPECT_EQ(ini.ReadString(u"CustomFolders", u"Count", u"0"), u"2");
  ini.EraseSection(u"CustomFolders");
  ini.WriteString(u"CustomFolders", u"Count", u"1");
  ini.WriteString(u"CustomFolders", u"Item0", u"/data/\u00e9t\u00e9");
  EXPECT_THROW(ini.WriteString(u"CustomFolders", u"Item1", u"/tmp/a\n[frmVeltrumMain]"),
               EVLAppStorageError);
  store->Flush();
  EXPECT_EQ(ReadFile(file),
            "[frmVeltrumMain]\nactRunAsAdmin_Checked=FALSE\nLanguage=de\n\n"
            "[CustomFolders]\nCount=1\nItem0=/data/\xC3\xA9t\xC3\xA9\n\n");
}

TEST_F(IniFileStore, SectionsAsFolders) {
  auto store = Open(dir_ / "s.ini");
  store->SetAsString(u"[A]\r\nv=1\r\nX=2\r\n[A\\X]\r\nw=1\r\n[A\\B]\r\nw=1\r\n[A\\B\\C]\r\nw=1\r\n"
                     u"[AB]\r\nw=1\r\n[L]\r\nCount=1\r\nItem0=a\r\n");
  // Without a default section every primitive refuses a value at the root.
  uint8_t buffer[2];
  const std::function<void()> rootAccesses[] = {
      [&] { store->ReadString(u"RootValue"); },
      [&] { store->WriteInteger(u"RootValue", 1); },
      [&] { store->ValueStored(u"\\RootValue"); },
      [&] { store->DeleteValue(u"RootValue"); },
      [&] { store->ReadFloat(u"RootValue"); },
      [&] { store->ReadBinary(u"RootValue", buffer); },
  };
  for (const auto& access : rootAccesses) {
    try {
      access();
      ADD_FAILURE() << "no error";
    } catch (const EVLAppStorageError& error) {
      EXPECT_EQ(error.Message(), u"TVlAppIniFileStorage.ReadValue: Section undefined");
    }
  }
  EXPECT_TRUE(store->IsFolder(u"A"));
  EXPECT_FALSE(store->IsFolder(u"L"));  // a section holding only a list is a value
  EXPECT_TRUE(store->ListStored(u"L"));
  std::vector<TVlStoredName> values;
  store->GetStoredValues(u"L", values, aeoValues | aeoReportListAsValue | aeoReportRelative);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, u"");

  store->DeleteValue(u"A\\X");  // the value X goes first...
  EXPECT_FALSE(store->ValueStored(u"A\\X"));
  EXPECT_TRUE(store->PathExists(u"A\\X"));
  store->DeleteValue(u"A\\X");  // ...then the section A\X
  EXPECT_FALSE(store->PathExists(u"A\\X"));

  store->DeleteSubTree(u"A");
  EXPECT_EQ(store->IniFile().ReadSections(), (std::vector<std::u16string>{u"AB", u"L"}));

  store->SetDefaultSection(u"Main");
  store->WriteString(u"RootValue", u"r");
  EXPECT_EQ(store->IniFile().ReadString(u"Main", u"RootValue", u""), u"r");
}

TEST_F(IniFileStore, BinaryAndFloatValues) {
  auto store = Open(dir_ / "s.ini");
  const uint8_t bytes[] = {0x0A, 0xFF};
  store->WriteBinary(u"S\\Bin", bytes);
  EXPECT_EQ(store->IniFile().ReadString(u"S", u"Bin", u""), u"0AFF");
  store->IniFile().WriteString(u"S", u"Odd", u"AFF");
  uint8_t buffer[4] = {};
  EXPECT_EQ(store->ReadBinary(u"S\\Odd", buffer), 2);
  EXPECT_EQ(buffer[0], 0x0A);
  EXPECT_EQ(buffer[1], 0xFF);
  EXPECT_EQ(store->ReadBinary(u"S\\None", buffer), 0);

  for (const double v : {-1234.5e-300, 4.9e-324, 1.7976931348623157e308, -0.0}) {
    store->WriteFloat(u"S\\F", v);
    EXPECT_EQ(std::signbit(store->ReadFloat(u"S\\F", 1)), std::signbit(v));
    EXPECT_EQ(store->ReadFloat(u"S\\F", 1), v);
  }
  store->IniFile().WriteString(u"S", u"Short", u"0000000000000080");  // 8 bytes
  EXPECT_EQ(store->ReadFloat(u"S\\Short", 7.5), 7.5);
  store->IniFile().WriteString(u"S", u"Unnormal", u"0000000000000000FF3F");
  EXPECT_EQ(store->ReadFloat(u"S\\Unnormal", 7.5), 7.5);
}

TEST_F(IniFileStore, EscapingAndQuotingTables) {
  struct Case {
    std::u16string_view in, stored, back;
  };
  const Case escapes[] = {
      {u"a\r\nb", u"a\\nb", u"a\r\nb"},
      {u"a\nb", u"a\\nb", u"a\r\nb"},
      {u"a\rb", u"a\\nb", u"a\r\nb"},
      {u"c:\\x\ny", u"c:\\\\x\\ny", u"c:\\x\r\ny"},
      {u"plain\\path", u"plain\\path", u"plain\\path"},
      {u"odd\\n", u"odd\\n", u"odd\r\n"},
      {u"two\\\\", u"two\\\\", u"two\\"},
  };
  for (const Case& c : escapes) {
    EXPECT_EQ(EncodeLineBreaks(c.in), c.stored);
    EXPECT_EQ(DecodeLineBreaks(c.stored), c.back);
  }
  using namespace std::string_view_literals;
  const Case quotes[] = {
      {u"", u"", u""},
      {u" lead", u"\" lead\"", u" lead"},
      {u"trail ", u"\"trail \"", u"trail "},
      {u"\ttab\x01", u"\"\ttab\x01\"", u"\ttab\x01"},  // every blank the file trims
      {u"\"q\"", u"\"\"q\"\"", u"\"q\""},
      {u"\"", u"\"\"\"", u"\""},
      {u"in\"side", u"in\"side", u"in\"side"},
      {u"a=b;c\\x", u"a=b;c\\x", u"a=b;c\\x"},
      // What no line holds, escaped inside the quotes, with the blanks and quotes at the
      // ends and every backslash.
      {u"a\nb", u"\"a\\x0Ab\"", u"a\nb"},
      {u" \\\r\n\"", u"\"\\x20\\\\\\x0D\\x0A\\x22\"", u" \\\r\n\""},
      {u"nul\0 "sv, u"\"nul\\x00\\x20\"", u"nul\0 "sv},
  };
  for (const Case& c : quotes) {
    EXPECT_EQ(QuoteValue(c.in), c.stored);
    EXPECT_EQ(UnquoteValue(c.stored), c.back);
  }
  // Written by hand or by a version before the quoting: read as they stand, the quotes of
  // a quoted one dropped, an escape that is not the writer's own kept.
  const Case byHand[] = {
      {{}, u"plain \\x0A", u"plain \\x0A"},
      {{}, u"\"by hand\"", u"by hand"},
      {{}, u"\"a\\nb\"", u"a\\nb"},
      {{}, u"\"a\\x0ab\"", u"a\\x0ab"},
      {{}, u"\"\\x41\\x0A\"", u"\\x41\\x0A"},
  };
  for (const Case& c : byHand) EXPECT_EQ(UnquoteValue(c.stored), c.back);

  // Through the store and the file, with both options on.
  const fs::path file = dir_ / "s.ini";
  auto store = Open(file);
  store->StorageOptions().SetReplaceCRLF(true);
  store->StorageOptions().SetPreserveLeadingTrailingBlanks(true);
  store->WriteString(u"S\\V", u" two\nlines ");
  store->Flush();
  EXPECT_EQ(ReadFile(file), "[S]\nV=\" two\\nlines \"\n\n");
  store->Reload();
  EXPECT_EQ(store->ReadString(u"S\\V"), u" two\r\nlines ");
}

// With the quoting on, any value comes back whole from the file through a new store:
// blanks, quotes and backslashes anywhere, line breaks, NULs, lone surrogates (the bytes
// of a file name that are not UTF-8), text that looks like the escapes.
TEST_F(IniFileStore, QuotedValuesComeBackWholeThroughTheFile) {
  const char16_t alphabet[] = {u' ', u'\t', u'\r', u'\n', u'\0', u'\x01', u'"', u'\\', u'x', u'0', u'A',
                               u'=', u';', u'[', u']', u'a', u'\u00e9', char16_t(0xDC80), char16_t(0xD800)};
  std::mt19937 random(20261216);
  std::vector<std::u16string> values;
  for (int i = 0; i < 2000; ++i) {
    std::u16string value(random() % 9, u'a');
    for (char16_t& c : value) c = alphabet[random() % std::size(alphabet)];
    values.push_back(value);
  }
  const fs::path file = dir_ / "s.ini";
  auto writer = Open(file);
  writer->StorageOptions().SetPreserveLeadingTrailingBlanks(true);
  const auto path = [](std::size_t i) {
    const std::string number = std::to_string(i);
    return u"S\\V" + std::u16string(number.begin(), number.end());
  };
  for (std::size_t i = 0; i < values.size(); ++i) writer->WriteString(path(i), values[i]);
  writer->Flush();
  auto reader = Open(file);
  reader->StorageOptions().SetPreserveLeadingTrailingBlanks(true);
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(reader->ReadString(path(i), u"<none>"), values[i]) << i;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(IniFileStore, LineBreaksNeverReachTheFile) {
  const fs::path file = dir_ / "s.ini";
  auto store = Open(file);
  store->WriteString(u"S\\Good", u"1");
  EXPECT_THROW(store->WriteString(u"S\\Bad", u"x\n[Evil]\ny=1"), EVLAppStorageError);
  EXPECT_THROW(store->WriteString(u"S\r\n[Evil]\\Bad", u"1"), EVLAppStorageError);
  store->Flush();
  EXPECT_EQ(ReadFile(file), "[S]\nGood=1\n\n");
}

TEST_F(IniFileStore, ReadOnlyFileMakesTheStoreReadOnly) {
  const fs::path file = dir_ / "s.ini";
  WriteFile(file, kSettings);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto store = Open(file);
  EXPECT_TRUE(store->ReadOnly());
  store->Flush();
  EXPECT_TRUE(errors_.empty()) << "nothing changed, nothing lost";
  // A change is kept for this run and said once to be lost, however often it is saved.
  store->WriteString(u"frmVeltrumMain\\Language", u"fr");
  EXPECT_EQ(store->ReadString(u"frmVeltrumMain\\Language"), u"fr");
  store->IniFile().WriteString(u"frmVeltrumMain", u"Maxfiles", u"0");  // direct access
  store->Flush();
  store->Flush();
  store.reset();
  EXPECT_EQ(ReadFile(file), kSettings);
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(InLanguage(told_[0], "en"), "The settings cannot be saved: \"" + file.string() + "\" is read-only.");
  EXPECT_EQ(InLanguage(told_[0], "de"),
            "Die Einstellungen können nicht gespeichert werden: \"" + file.string() + "\" ist schreibgeschützt.");

  // Made read-only after it was loaded: the flush still leaves it alone, and tells.
  errors_.clear();
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  store = Open(file);
  store->WriteString(u"frmVeltrumMain\\Language", u"fr");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
  store->Flush();
  EXPECT_TRUE(store->ReadOnly());
  EXPECT_EQ(ReadFile(file), kSettings);
  EXPECT_EQ(errors_.size(), 1u);

  // A store the program opened read-only takes no writes and has nothing to tell.
  errors_.clear();
  store = Open(file);
  store->SetReadOnly(true);
  store->WriteString(u"frmVeltrumMain\\Language", u"fr");
  EXPECT_EQ(store->ReadString(u"frmVeltrumMain\\Language"), u"de");
  store.reset();
  EXPECT_TRUE(errors_.empty());
}

// The write of a large value fails under a small file-size limit (root included); the
// backup copy of a small file still fits.
void FlushUnderASizeLimit(TVlAppIniFileStorage& store) {
  const veltrum::testing::FileSizeLimit limit(4096);
  ASSERT_TRUE(limit.Holds());
  store.Flush();
}

TEST_F(IniFileStore, FailedFlushKeepsTheOldFileAndReportsTheError) {
  const fs::path file = dir_ / "s.ini";
  WriteFile(file, kSettings);
  auto store = Open(file);
  store->WriteString(u"Big\\Value", std::u16string(100000, u'x'));

  // The debug log (in a folder of its own) receives the failure too.
  const veltrum::testing::TempFolder logRoot;
  setenv("XDG_CONFIG_HOME", logRoot.Path().c_str(), 1);
  platform::InitDebugLog();
  platform::DebugLogEnabled = true;
  struct LogOff {
    ~LogOff() { platform::DebugLogEnabled = false; }
  } logOff;

  FlushUnderASizeLimit(*store);

  EXPECT_EQ(ReadFile(file), kSettings);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(u"Cannot write"), std::u16string::npos);
  EXPECT_NE(ReadFile(platform::DebugLogFileName()).find("Settings store: Cannot write"),
            std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // The change is still pending and goes out with the next flush.
  store->Flush();
  EXPECT_NE(ReadFile(file).find("[Big]"), std::string::npos);
  EXPECT_EQ(errors_.size(), 1u);

  // A folder that cannot be created: reported, never thrown.
  WriteFile(dir_ / "plain", "");
  store->SetFileName(U16(dir_ / "plain" / "sub" / "s.ini"));
  store->WriteString(u"S\\V", u"1");
  EXPECT_NO_THROW(store->Flush());
  EXPECT_EQ(errors_.size(), 2u);
}

// Settings paths that are no regular file: a FIFO (which once hung the start-up), a
// link to one, a file too large to be settings. Each is reported once, the store goes
// on with defaults, and the path is never written over.
TEST_F(IniFileStore, UnusableFilesAreReportedOnceAndNeverReplaced) {
  const fs::path fifo = dir_ / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = dir_ / "link.ini";
  fs::create_symlink(fifo, link);
  const fs::path large = dir_ / "large.ini";
  WriteFile(large, "[S]\nV=1\n");
  fs::resize_file(large, (std::uintmax_t(64) << 20) + 1);
  for (const fs::path& file : {fifo, link, large}) {
    SCOPED_TRACE(file.string());
    errors_.clear();
    auto opened = std::async(std::launch::async, [&] { return Open(file); });
    if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      std::fprintf(stderr, "opening %s hangs\n", file.c_str());
      std::_Exit(1);
    }
    auto store = opened.get();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file == large ? u"too large" : u"not a regular file"), std::u16string::npos);
    EXPECT_EQ(store->ReadString(u"S\\V", u"default"), u"default");
    store->WriteString(u"S\\V", u"2");
    store->Flush();
    store->Reload();
    store.reset();
    EXPECT_EQ(errors_.size(), 1u) << "reported once";
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::file_size(large), (std::uintmax_t(64) << 20) + 1);
}

// A file that holds no settings would be lost to the next save: it is copied beside as
// NAME.unreadable (byte for byte, its mode kept), the store starts from its defaults and
// says once that they were reset and where the old file is, and its save then writes
// settings in its place. Text that is settings, however odd, is read as before.
TEST_F(IniFileStore, AFileThatHoldsNoSettingsIsKeptAsideAndToldOnce) {
  struct Case {
    std::string bytes;
    bool kept;
  };
  constexpr char kElf[] = "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0[S]\nV=1\n";
  const Case cases[] = {
      {std::string(kElf, sizeof kElf - 1), true},
      {std::string(4096, '\0'), true},  // the zeros a crash can leave
      {"some notes\nkept under the wrong name\n", true},
      {"", false},
      {"; only a comment\n\n", false},
      {"a stray line\n[S]\nV=1\n", false},
      {"[S]\nV=a\x01" "b\n", false},  // a control character in a value (a file name)
  };
  const fs::path file = dir_ / "s.ini";
  const fs::path kept = dir_ / "s.ini.unreadable";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    fs::remove(kept);
    WriteFile(file, c.bytes);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    errors_.clear();
    auto store = Open(file);
    if (!c.kept) {
      EXPECT_TRUE(errors_.empty());
      EXPECT_FALSE(fs::exists(kept));
      EXPECT_EQ(store->UnreadableFileKeptAs(), u"");
      continue;
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(u"reset"), std::u16string::npos);
    EXPECT_NE(errors_[0].find(U16(kept)), std::u16string::npos);
    EXPECT_EQ(store->UnreadableFileKeptAs(), U16(kept));
    EXPECT_EQ(ReadFile(kept), c.bytes);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(store->ReadString(u"S\\V", u"default"), u"default");
    store->Reload();
    store->WriteString(u"S\\V", u"2");
    store->Flush();
    EXPECT_EQ(ReadFile(file), "[S]\nV=2\n\n");
    EXPECT_EQ(ReadFile(kept), c.bytes);
    EXPECT_EQ(errors_.size(), 1u) << "told once";
  }

  // A store that only reads copies nothing and never writes the file.
  const std::string zeros(64, '\0');
  WriteFile(file, zeros);
  fs::remove(kept);
  errors_.clear();
  TVlAppIniFileStorage reader;
  reader.SetLocation(flCustom);
  reader.SetReadOnly(true);
  reader.SetOnError([this](TVlCustomAppStorage&, const platform::TMessageText& message) {
      errors_.push_back(Words(message));
    });
  reader.SetFileName(U16(file));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(u"binary data"), std::u16string::npos);
  reader.Flush();
  EXPECT_EQ(ReadFile(file), zeros);
  EXPECT_FALSE(fs::exists(kept));
}

// What the store tells of a file it cannot use, of a save it cannot make and of a value
// it cannot take or give back is in the reader's language, the names and values it quotes
// as they are.
TEST_F(IniFileStore, ItsOwnFailuresAreToldInTheChosenLanguage) {
  const std::string binary = dir_ / "binary.ini";
  WriteFile(binary, std::string("[S]\0V=1\n", 8));
  const std::string notes = dir_ / "notes.ini";
  WriteFile(notes, "some notes\n");
  const std::string fifo = dir_ / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  WriteFile(dir_ / "plain", "");
  const std::string unmadeFolder = dir_ / "plain/sub/";
  const std::string unmade = unmadeFolder + "s.ini";
  // What OnError said when the store took the file (and, for a new file, was saved).
  const auto toldOf = [this](const std::string& file, bool readOnly) {
    told_.clear();
    TVlAppIniFileStorage store;
    store.SetLocation(flCustom);
    store.SetReadOnly(readOnly);
    store.SetOnError([this](TVlCustomAppStorage&, const platform::TMessageText& message) { told_.push_back(message); });
    store.SetFileName(U16(file));
    if (told_.empty() && !readOnly) {
      store.WriteString(u"S\\V", u"1");
      store.Flush();
    }
    return told_.empty() ? platform::TMessageText() : told_.front();
  };
  // What an exception raised to the caller tells.
  const auto raised = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const Exception& error) {
      return error.Told();
    }
    return platform::TMessageText();
  };
  auto store = Open(dir_ / "s.ini");
  WriteFile(dir_ / "s.ini", "[S]\nN=12x\nF=1,5x\n");
  store->Reload();
  const struct {
    std::function<platform::TMessageText()> told;
    std::string english, german;
  } cases[] = {
      {[&] { return toldOf(binary, true); },
       "Cannot read the settings in \"" + binary + "\": it holds binary data",
       "Die Einstellungen in \"" + binary + "\" können nicht gelesen werden: sie enthält Binärdaten"},
      {[&] { return toldOf(notes, false); },
       "Cannot read the settings in \"" + notes + "\": it holds text but no settings section. The settings were "
       "reset to their defaults; the old file is kept as \"" + notes + ".unreadable\".",
       "Die Einstellungen in \"" + notes + "\" können nicht gelesen werden: sie enthält Text, aber keinen Abschnitt "
       "mit Einstellungen. Die Einstellungen wurden auf ihre Standardwerte zurückgesetzt; die alte Datei ist als \"" +
           notes + ".unreadable\" aufbewahrt."},
      {[&] { return toldOf(fifo, true); }, "Cannot open \"" + fifo + "\": is not a regular file",
       "\"" + fifo + "\" kann nicht geöffnet werden: ist keine reguläre Datei"},
      {[&] { return toldOf(unmade, false); }, "Cannot create the folder \"" + unmadeFolder + "\"",
       "Der Ordner \"" + unmadeFolder + "\" kann nicht angelegt werden"},
      {[&] { return raised([&] { store->WriteString(u"S\\Bad", u"x\ny"); }); },
       "A line break or NUL cannot be stored in the settings file: [S] Bad",
       "Ein Zeilenumbruch oder NUL kann nicht in der Einstellungsdatei gespeichert werden: [S] Bad"},
      {[&] { return raised([&] { store->ReadInteger(u"S\\N", 0); }); }, "'12x' is not a valid integer value",
       "'12x' ist keine gültige ganze Zahl"},
      {[&] { return raised([&] { store->ReadFloat(u"S\\F", 0); }); }, "'1,5x' is not a valid floating point value",
       "'1,5x' ist keine gültige Gleitkommazahl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    const platform::TMessageText told = c.told();
    EXPECT_EQ(InLanguage(told, "en"), c.english);
    EXPECT_EQ(InLanguage(told, "de"), c.german);
  }
}

// A link to a regular settings file is written through: the link stays, its target
// gets the values.
TEST_F(IniFileStore, LinkToARegularFileIsWrittenThrough) {
  const fs::path target = dir_ / "real.ini";
  WriteFile(target, kSettings);
  const fs::path link = dir_ / "link.ini";
  fs::create_symlink(target, link);
  auto store = Open(link);
  EXPECT_EQ(store->ReadString(u"frmVeltrumMain\\Language"), u"de");
  store->WriteString(u"frmVeltrumMain\\Language", u"fr");
  store->Flush();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadFile(target).find("Language=fr"), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(IniFileStore, ReloadRules) {
  const fs::path file = dir_ / "s.ini";
  auto store = Open(file);  // missing file: empty content
  EXPECT_EQ(store->AsString(), u"");
  WriteFile(file, kSettings);
  store->ReloadIfNeeded();  // loaded once, AutoReload off: skipped
  EXPECT_FALSE(store->ValueStored(u"frmVeltrumMain\\Language"));
  store->Reload();  // a direct reload is still performed
  EXPECT_TRUE(store->ValueStored(u"frmVeltrumMain\\Language"));
  fs::remove(file);
  store->Reload();
  EXPECT_EQ(store->AsString(), u"");
}

TEST_F(IniFileStore, BackupCopiesAndHistory) {
  const fs::path file = dir_ / "s.ini";
  WriteFile(file, kSettings);
  auto store = Open(file);
  store->StorageOptions().SetBackupType(TVlAppFileStorageBackupType::afsbtRenameAfter);
  store->WriteString(u"S\\V", u"1");
  store->Flush();
  EXPECT_FALSE(fs::exists(dir_ / "s.~ini"));
  store->StorageOptions().SetBackupKeepFileAfterFlush(true);
  const std::string before = ReadFile(file);
  store->WriteString(u"S\\V", u"2");
  store->Flush();
  EXPECT_EQ(ReadFile(dir_ / "s.~ini"), before);
  EXPECT_NE(ReadFile(file).find("V=2"), std::string::npos);

  // History: the newest copy is number 1, older ones move up, the oldest goes.
  store->StorageOptions().SetBackupType(TVlAppFileStorageBackupType::afsbtNone);
  store->StorageOptions().SetBackupHistoryCount(2);
  store->StorageOptions().SetBackupHistoryType(TVlAppFileStorageBackupHistoryType::afsbhtAllways);
  for (const char16_t* value : {u"3", u"4", u"5"}) {
    store->WriteString(u"S\\V", value);
    store->Flush();
  }
  EXPECT_NE(ReadFile(dir_ / "s.~001~").find("V=5"), std::string::npos);
  EXPECT_NE(ReadFile(dir_ / "s.~002~").find("V=4"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "s.~003~"));
}

TEST_F(IniFileStore, BackupTypesDifferInWhenTheCopyIsMade) {
  using enum TVlAppFileStorageBackupType;
  const fs::path file = dir_ / "s.ini";
  const fs::path backup = dir_ / "s.~ini";
  for (const TVlAppFileStorageBackupType type : {afsbtCreateBefore, afsbtRenameAfter}) {
    SCOPED_TRACE(int(type));
    WriteFile(file, kSettings);
    WriteFile(backup, "older");
    auto store = Open(file);
    store->StorageOptions().SetBackupType(type);
    store->WriteString(u"Big\\Value", std::u16string(100000, u'x'));
    FlushUnderASizeLimit(*store);
    EXPECT_EQ(ReadFile(file), kSettings);
    // Made before the write, the copy holds the old content although the write failed;
    // made after it, the older copy is left alone.
    EXPECT_EQ(ReadFile(backup), type == afsbtCreateBefore ? std::string(kSettings) : "older");
    // A successful write without BackupKeepFileAfterFlush leaves no copy behind.
    store->Flush();
    EXPECT_NE(ReadFile(file).find("[Big]"), std::string::npos);
    EXPECT_FALSE(fs::exists(backup));
    errors_.clear();
  }
}

TEST_F(IniFileStore, TheFourHourHistoryWaitsAnEighthOfADay) {
  const fs::path file = dir_ / "s.ini";
  const fs::path newest = dir_ / "s.~001~";
  auto store = Open(file);
  store->StorageOptions().SetBackupHistoryCount(3);
  store->StorageOptions().SetBackupHistoryType(TVlAppFileStorageBackupHistoryType::afsbht4Hour);
  struct Case {
    std::chrono::minutes age;
    bool newCopy;
  };
  int value = 0;
  for (const Case& c : {Case{std::chrono::minutes(170), false}, Case{std::chrono::minutes(190), true}}) {
    SCOPED_TRACE(c.age.count());
    WriteFile(newest, "copy");
    fs::remove(dir_ / "s.~002~");
    fs::last_write_time(newest, fs::file_time_type::clock::now() - c.age);
    store->WriteString(u"S\\V", std::u16string(1, char16_t(u'a' + value++)));
    store->Flush();
    EXPECT_EQ(ReadFile(newest) != "copy", c.newCopy);
    EXPECT_EQ(fs::exists(dir_ / "s.~002~"), c.newCopy);
  }
}

// The settings lock of one user's processes, in folders of the test's own.
class SettingsLock : public IniFileStore {
 protected:
  void SetUp() override {
    IniFileStore::SetUp();
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    platform::InitDebugLog();
    platform::DebugLogEnabled = true;
  }
  void TearDown() override { platform::DebugLogEnabled = false; }

  // A store over the file whose reads and writes take the lock, as the window's does.
  std::unique_ptr<TVlAppIniFileStorage> OpenGuarded(const fs::path& file) {
    auto store = std::make_unique<TVlAppIniFileStorage>();
    store->SetLocation(flCustom);
    store->SetSynchronizeFlushReload(true);
    store->SetOnError([this](TVlCustomAppStorage&, const platform::TMessageText& message) {
      errors_.push_back(Words(message));
    });
    store->SetOnNotice([this](const platform::TMessageText& message) {
      notices_.push_back(Words(message));
      told_.push_back(message);
    });
    store->SetFileName(U16(file));
    return store;
  }

  const veltrum::testing::TempFolder runtime_, config_;
  std::vector<std::u16string> notices_;
};

// A store whose save stops, holding the lock, once it has begun to write.
class StoppingStore : public TVlAppIniFileStorage {
 public:
  explicit StoppingStore(int ready) : ready_(ready) {}

 protected:
  void SaveContentToFile() override { veltrum::testing::StoppedChild::StopHere(ready_); }

 private:
  int ready_;
};

// Another process of the user's, stopped in the middle of its save of the file.
veltrum::testing::StoppedChild SaveStoppedHalfway(const fs::path& file) {
  return veltrum::testing::StoppedChild([&file](int ready) {
    StoppingStore store(ready);
    store.SetLocation(flCustom);
    store.SetSynchronizeFlushReload(true);
    store.SetFileName(U16(file));
    store.WriteString(u"frmVeltrumMain\\Language", u"it");
    store.Flush();
  });
}

std::size_t Occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A save killed while it held the lock leaves the lock marked as held by nobody alive:
// the next save takes it over, says so once in the debug log and is made, and so is
// every save after it.
TEST_F(SettingsLock, ASaveKilledWhileHoldingTheLockLeavesItToTheNextSave) {
  const fs::path file = dir_ / "s.ini";
  WriteFile(file, kSettings);
  SaveStoppedHalfway(file).Kill();  // kill -9, as the memory killer or a power cut ends it
  for (const char* language : {"fr", "es"}) {
    auto store = OpenGuarded(file);
    store->WriteString(u"frmVeltrumMain\\Language", QString::fromLatin1(language).toStdU16String());
    store->Flush();
    EXPECT_NE(ReadFile(file).find(std::string("Language=") + language), std::string::npos) << ReadFile(file);
  }
  EXPECT_TRUE(errors_.empty()) << QString::fromStdU16String(errors_.front()).toStdString();
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(Occurrences(ReadFile(platform::DebugLogFileName()), "left by a process that ended; taken over"), 1u);
}

// Another process of the user's holds the lock and does not let go (stopped, or hung on
// a dead mount): a save waits for it a few seconds at most, then is made all the same
// and says why; the saves after it are made too, with nothing more to tell.
TEST_F(SettingsLock, ALockHeldPastItsBoundIsToldAndTheSaveGoesOn) {
  const fs::path file = dir_ / "s.ini";
  WriteFile(file, kSettings);
  auto store = OpenGuarded(file);
  veltrum::testing::StoppedChild stopped = SaveStoppedHalfway(file);
  store->WriteString(u"frmVeltrumMain\\Language", u"fr");
  auto flushed = std::async(std::launch::async, [&store] { store->Flush(); });
  if (flushed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "the save waits for the lock for ever\n");
    stopped.Kill();
    std::_Exit(1);
  }
  EXPECT_NE(ReadFile(file).find("Language=fr"), std::string::npos) << ReadFile(file);
  store->WriteString(u"frmVeltrumMain\\Language", u"es");
  store->Flush();
  EXPECT_NE(ReadFile(file).find("Language=es"), std::string::npos) << ReadFile(file);
  EXPECT_TRUE(errors_.empty());
  ASSERT_EQ(told_.size(), 1u);
  EXPECT_EQ(InLanguage(told_[0], "en"), "Another process has held the lock of the settings \"" + file.string() +
                                            "\" for 5 seconds: they were used without waiting longer.");
  EXPECT_EQ(InLanguage(told_[0], "de"),
            "Ein anderer Prozess hat die Sperre der Einstellungen \"" + file.string() +
                "\" 5 Sekunden lang gehalten: sie wurden verwendet, ohne länger zu warten.");
}

}  // namespace
}  // namespace veltrum::storage
