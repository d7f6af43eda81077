// Lock-file mutexes, the file-backed registry routines and the system folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/DebugLog.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcRegistry.h"
#include "storage/utils/VcSynch.h"
#include "storage/utils/VcSysInfo.h"
#include "storage/utils/detail/RegistryFile.h"
#include "tests/storage/utils/Utf16Paths.h"

namespace veltrum::storage {
namespace {

// Points the lock folder and the configuration folder into a fresh temporary folder.
class IsolatedEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", temp_.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", temp_.Path().c_str(), 1);
  }
  test::TempFolder temp_;
};

using NamedMutex = IsolatedEnvironment;
using Registry = IsolatedEnvironment;

TEST_F(NamedMutex, ExistedFlagAndTimeout) {
  TVcMutex first(false, u"Veltrum/settings+name==");  // "/" must not become a folder
  EXPECT_FALSE(first.Existed());
  TVcMutex second(false, u"Veltrum/settings+name==");
  EXPECT_TRUE(second.Existed());
  TVcMutex other(false, u"another name");
  EXPECT_FALSE(other.Existed());

  EXPECT_EQ(first.WaitFor(0), wrSignaled);
  EXPECT_EQ(first.WaitFor(0), wrSignaled);  // recursive for its owner
  EXPECT_EQ(second.WaitFor(20), wrTimeout);
  EXPECT_TRUE(first.Release());
  EXPECT_EQ(second.WaitFor(0), wrTimeout);  // still owned once
  EXPECT_TRUE(first.Release());
  EXPECT_FALSE(first.Release());            // not owned any more
  EXPECT_EQ(second.WaitForever(), wrSignaled);
  EXPECT_TRUE(second.Release());
}

TEST_F(NamedMutex, AbandonedOpenAndThreads) {
  EXPECT_THROW(TVcMutex::Open(u"nobody"), EVcMutexError);
  TVcMutex keeper(false, u"shared");
  {
    TVcMutex owner(true, u"shared");  // existed already: no initial ownership
    EXPECT_TRUE(owner.Existed());
    EXPECT_EQ(owner.WaitFor(0), wrSignaled);
  }  // freed while owning
  TVcMutex opened = TVcMutex::Open(u"shared");
  EXPECT_EQ(opened.WaitFor(0), wrAbandoned);
  // Another thread cannot take the wrapper its owner holds, nor release it.
  std::thread([&] {
    EXPECT_EQ(opened.WaitFor(10), wrTimeout);
    EXPECT_FALSE(opened.Release());
  }).join();
  EXPECT_TRUE(opened.Release());
  EXPECT_EQ(keeper.WaitFor(0), wrSignaled);
  keeper.Release();
}

// SignalAndWait gives up the object this thread owns, then waits for its own, also when
// that wait ends at its bound; where the thread does not own the object to give up, it
// gives up nothing and waits for nothing.
TEST_F(NamedMutex, SignalAndWaitGivesUpOneObjectForAnother) {
  TVcMutex given(false, u"given"), givenElsewhere(false, u"given");
  TVcMutex wanted(false, u"wanted"), wantedElsewhere(false, u"wanted");
  EXPECT_EQ(wanted.SignalAndWait(given, 0, false), wrError);
  EXPECT_EQ(wantedElsewhere.WaitFor(0), wrSignaled);  // not taken by the failed call
  EXPECT_TRUE(wantedElsewhere.Release());

  ASSERT_EQ(given.WaitFor(0), wrSignaled);
  EXPECT_EQ(wanted.SignalAndWait(given, 0, false), wrSignaled);
  EXPECT_EQ(givenElsewhere.WaitFor(0), wrSignaled);
  EXPECT_EQ(wantedElsewhere.WaitFor(0), wrTimeout);

  EXPECT_EQ(wantedElsewhere.SignalAndWait(givenElsewhere, 20, true), wrTimeout);
  EXPECT_EQ(given.WaitFor(0), wrSignaled);
  EXPECT_TRUE(given.Release());
  EXPECT_TRUE(wanted.Release());
}

TEST_F(NamedMutex, CreateAndEnterInstallsOneSection) {
  std::atomic<TVcCriticalSection*> section{nullptr};
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 1000; ++i) {
      TVcCriticalSection::CreateAndEnter(section);
      ++counter;
      section.load()->Leave();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 2000);
  delete section.load();
}

// Another process of the user's holds the registry's lock and does not let go: a write
// waits a few seconds at most, then is made all the same, and the debug log says so.
TEST_F(Registry, ALockHeldPastItsBoundIsLoggedAndTheWriteGoesOn) {
  platform::InitDebugLog();
  platform::DebugLogEnabled = true;
  struct LogOff {
    ~LogOff() { platform::DebugLogEnabled = false; }
  } logOff;
  TVcMutex holder(false, detail::RegistryFile::LockName());
  ASSERT_EQ(holder.WaitFor(0), wrSignaled);
  auto written = std::async(std::launch::async, [] { RegistryWriteString(HKEY_CURRENT_USER, u"K", u"V", u"made"); });
  if (written.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fprintf(stderr, "the write waits for the lock for ever\n");
    std::_Exit(1);
  }
  written.get();
  EXPECT_TRUE(holder.Release());
  EXPECT_EQ(RegistryReadStringOr(HKEY_CURRENT_USER, u"K", u"V", u""), u"made");
  EXPECT_NE(testing::ReadFile(platform::DebugLogFileName()).find("Registry store: the lock of \"" +
                                                               detail::RegistryFile::FileName() +
                                                               "\" was held by another process for 5 s"),
            std::string::npos);
}

TEST(RegistryNames, RootNameParsing) {
  EXPECT_EQ(RegistryRelativeKey(HKEY_CURRENT_USER, u"HKEY_CURRENT_USER\\Software\\X"), u"Software\\X");
  EXPECT_EQ(RegistryRelativeKey(HKEY_CURRENT_USER, u"\\HKCU\\Software\\X"), u"Software\\X");
  EXPECT_EQ(RegistryRelativeKey(HKEY_CURRENT_USER, u"hkcu\\Software"), u"hkcu\\Software");
  EXPECT_EQ(RegistryRelativeKey(HKEY_CURRENT_USER, u"\\Software"), u"Software");
  EXPECT_THROW(RegistryRelativeKey(HKEY_LOCAL_MACHINE, u"HKCU\\Software\\X"), EVcRegistryError);
  EXPECT_EQ(RegistryRootName(HKEY_LOCAL_MACHINE), u"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(RegistryRootName(0x1234), u"$0000000000001234");
}

TEST_F(Registry, ReadsConvertOrFallBack) {
  const std::u16string key = u"Software\\Veltrum\\Deep\\Key";
  RegistryWriteString(HKEY_CURRENT_USER, key, u"Text", u"42");
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, u"Software\\Veltrum"));  // parents created
  RegistryWriteString(HKEY_CURRENT_USER, key, u"Bad", u"4x");
  RegistryWriteIntegerAs(HKEY_CURRENT_USER, key, u"Big", REG_QWORD, 5);
  const std::uint8_t qword[8] = {5, 0, 0, 0, 1, 0, 0, 0};  // 2^32 + 5
  RegistrySetData(HKEY_CURRENT_USER, key, u"Q", REG_QWORD, qword);
  RegistryWriteInteger(HKEY_CURRENT_USER, key, u"Dword", -7);

  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, key, u"text", -1), 42);  // names ignore case
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, key, u"Bad", -1), -1);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, key, u"Missing", -1), -1);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, key, u"Q", -1), 5);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"HKCU\\" + key, u"Dword", 0), -7);
  EXPECT_EQ(RegistryReadStringOr(HKEY_CURRENT_USER, key, u"Dword", u"def"), u"def");  // wrong kind
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, key, u"Text"), u"42");
  EXPECT_THROW(RegistryReadString(HKEY_CURRENT_USER, key, u"Missing"), EVcRegistryError);
  EXPECT_THROW(RegistryReadString(HKEY_CURRENT_USER, u"No\\Key", u"x"), EVcRegistryError);
  EXPECT_EQ(RegistryReadStringOr(HKEY_LOCAL_MACHINE, key, u"Text", u"other root"), u"other root");

  std::uint8_t small[4] = {9, 9, 9, 9};
  std::size_t size = 0;
  EXPECT_FALSE(RegistryTryReadBinary(HKEY_CURRENT_USER, key, u"Q", small, size, false));
  EXPECT_EQ(small[0], 9);  // left untouched
  EXPECT_THROW(RegistryTryReadBinary(HKEY_CURRENT_USER, key, u"Q", small, size, true), EVcRegistryError);
  EXPECT_THROW(RegistryWriteStringAs(HKEY_CURRENT_USER, key, u"X", REG_DWORD, u"x"), EVcRegistryError);
}

TEST_F(Registry, DeletesValuesAndTrees) {
  RegistryWriteBool(HKEY_CURRENT_USER, u"A\\B\\C", u"Flag", true);
  RegistryWriteBool(HKEY_CURRENT_USER, u"AB", u"Flag", true);
  RegistryWriteString(HKEY_CURRENT_USER, u"A", u"Line\nbreak \"]%", u"value");
  EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, u"A", u"Line\nbreak \"]%"), u"value");
  EXPECT_TRUE(RegistryReadBoolOr(HKEY_CURRENT_USER, u"A\\B\\C", u"Flag", false));
  EXPECT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, u"A\\B\\C", u"Flag"));
  EXPECT_THROW(RegistryDeleteValue(HKEY_CURRENT_USER, u"A\\B\\C", u"Flag"), EVcRegistryError);
  EXPECT_TRUE(RegistryDeleteKeyTree(HKEY_CURRENT_USER, u"A"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"A\\B"));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, u"A"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, u"AB"));
  EXPECT_THROW(RegistryDeleteKeyTree(HKEY_CURRENT_USER, u"A"), EVcRegistryError);
}

TEST_F(Registry, DamagedFileReadsWhatItCan) {
  using namespace std::string_literals;
  std::filesystem::create_directories(temp_.Path() + "/Veltrum3");
  test::WriteFile(temp_ / "Veltrum3/registry.txt",
                  ("junk\n\"Orphan\"=1:4100\n[HKEY_CURRENT_USER\\K]\n\"A\"=x:41\n\"B\"=4:2A0000\n"
                              "\"C\"=1:4G\n[broken\n\"D\"=3:ABC\n\0\xff[]\n"s));
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"K", u"B", -1), 42);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"K", u"A", -1), -1);
  EXPECT_EQ(RegistryReadStringOr(HKEY_CURRENT_USER, u"K", u"C", u"x"), u"");
  RegistryWriteInteger(HKEY_CURRENT_USER, u"K", u"E", 1);  // the readable part survives a write
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"K", u"B", -1), 42);
}

// A registry file that is no regular file is neither read (a FIFO would block) nor
// replaced.
TEST_F(Registry, FileThatIsNotRegularIsLeftAlone) {
  std::filesystem::create_directories(temp_.Path() + "/Veltrum3");
  const std::string file = temp_.Path() + "/Veltrum3/registry.txt";
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(RegistryReadIntegerOr(HKEY_CURRENT_USER, u"K", u"B", -1), -1);
  try {
    RegistryWriteInteger(HKEY_CURRENT_USER, u"K", u"B", 1);
  } catch (const std::exception&) {
    // the failed write is reported as the registry reports write failures
  }
  EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST(SystemInformation, TheMachinesFacts) {
  const TVcSystemInfo& info = SystemInfo();
  EXPECT_EQ(info.ProcessorCount, std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_EQ(info.PageSize, std::size_t(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(info.AllocationGranularity, info.PageSize);
  EXPECT_EQ(info.ProcessorArchitecture, GetProcessorArchitecture());
}

TEST_F(Registry, SystemFolders) {
  EXPECT_EQ(GetAppdataFolder(), FromUtf8(temp_.Path()));
  EXPECT_EQ(GetShellFolderPath(-1), u"");
  EXPECT_EQ(GetWindowsFolder(), u"");
  for (const char* temp : {"/tmp/", "/tmp//", "/var/tmp"}) {
    setenv("TMPDIR", temp, 1);
    const std::u16string folder = GetWindowsTempFolder();
    ASSERT_FALSE(folder.empty()) << temp;
    EXPECT_NE(folder.back(), u'/') << temp;
  }
}

// Both ways into the Trash take a name that is not UTF-8 as its bytes, and the item
// lands in the Trash of the user's data folder with its info file.
TEST_F(IsolatedEnvironment, TrashTakesNamesByTheirBytes) {
  namespace fs = std::filesystem;
  const std::string data = temp_.Path() + "/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string latin1 = "caf\xe9.txt";
  const std::string folder = "old\xff";
  test::WriteFile(temp_ / latin1, "x");
  test::WriteFile(temp_ / "plain.txt", "x");
  fs::create_directory(temp_.Path() + "/" + folder);
  EXPECT_TRUE(ShellDeleteFiles({temp_ / latin1, temp_ / folder}, sdoAllowUndo));
  EXPECT_TRUE(FileDelete(temp_ / "plain.txt", true));
  for (const std::string& name : {latin1, folder, std::string("plain.txt")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(temp_.Path() + "/" + name));
    EXPECT_TRUE(fs::exists(data + "/Trash/files/" + name));
    EXPECT_TRUE(fs::exists(data + "/Trash/info/" + name + ".trashinfo"));
  }
}

// The shell's delete takes a folder with what it holds and follows no link; a wildcard
// name stands for the entries of its folder it matches, which the files-only option
// narrows to what is not a folder, and a name that exists as written stands for itself.
TEST_F(IsolatedEnvironment, ShellDeleteTakesFoldersWholeAndNarrowsOnlyWildcardNames) {
  namespace fs = std::filesystem;
  const std::string data = temp_.Path() + "/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::string outside = temp_.Path() + "/outside";
  test::WriteFile(temp_ / "outside/keep", "x");
  // Relative to the folder a case works in: folders end in "/", "link" leads outside.
  const std::vector<std::string> fixture{"dir/",    "dir/inner.txt", "dir/sub/", "dir/sub/deep", "f.txt/",
                                         "f.txt/in", "a.txt",         "b.log",    "c.txt",        "lit*al",
                                         "litxal",   "link"};
  struct Case {
    std::vector<std::string> Names;
    unsigned Options;
    bool Result;
    std::vector<std::string> Gone;  // with what lies below them; the rest stays
  };
  const Case cases[] = {
      {{"dir"}, 0, true, {"dir"}},
      {{"dir"}, sdoFilesOnly, true, {"dir"}},
      {{"*.txt"}, sdoFilesOnly, true, {"a.txt", "c.txt"}},
      {{"*.txt"}, 0, true, {"a.txt", "c.txt", "f.txt"}},
      {{"*"}, sdoFilesOnly | sdoSilent, true, {"a.txt", "b.log", "c.txt", "lit*al", "litxal", "link"}},
      {{"?.log", "dir/*"}, sdoFilesOnly, true, {"b.log", "dir/inner.txt"}},
      {{"link"}, 0, true, {"link"}},
      {{"lit*al"}, 0, true, {"lit*al"}},
      {{"nothing*", "a.txt"}, 0, false, {"a.txt"}},
      {{"missing"}, 0, false, {}},
      {{"*.log", "dir"}, sdoAllowUndo | sdoFilesOnly, true, {"b.log", "dir"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string work = temp_.Path() + "/work" + std::to_string(++number);
    fs::create_directories(work);
    for (const std::string& entry : fixture) {
      if (entry == "link") fs::create_directory_symlink(outside, work + "/link");
      else if (entry.ends_with('/')) fs::create_directories(work + "/" + entry);
      else testing::WriteFile(work + "/" + entry, "x");
    }
    std::vector<std::u16string> names;
    for (const std::string& name : c.Names) names.push_back(FromUtf8(work + "/" + name));
    SCOPED_TRACE(number);
    EXPECT_EQ(ShellDeleteFiles(names, c.Options), c.Result);
    for (std::string entry : fixture) {
      if (entry.ends_with('/')) entry.pop_back();
      const bool gone = std::any_of(c.Gone.begin(), c.Gone.end(), [&](const std::string& g) {
        return entry == g || entry.starts_with(g + "/");
      });
      EXPECT_EQ(fs::exists(fs::symlink_status(work + "/" + entry)), !gone) << entry;
      if (gone && (c.Options & sdoAllowUndo) && std::find(c.Gone.begin(), c.Gone.end(), entry) != c.Gone.end()) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(data + "/Trash/files/" + entry))) << entry;
      }
    }
    EXPECT_TRUE(fs::exists(outside + "/keep"));
  }
}

// A file delete to the Trash is the shell's delete with its silent, allow-undo and
// files-only options: a wildcard name moves the files it matches to the Trash and leaves
// the folders it matches; a folder named outright goes. The delete for good takes the
// name as it is written.
TEST_F(IsolatedEnvironment, FileDeleteToTheTrashIsTheShellDelete) {
  namespace fs = std::filesystem;
  const std::string data = temp_.Path() + "/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const std::vector<std::string> fixture{"a.txt", "c.txt", "f.txt/", "f.txt/in", "lit*al", "litxal", "dir/", "dir/x"};
  struct Case {
    std::string Name;
    bool ToTrash;
    bool Result;
    std::vector<std::string> Gone;  // to the Trash when ToTrash, with what lies below them
  };
  const Case cases[] = {
      {"*.txt", true, true, {"a.txt", "c.txt"}},
      {"lit*al", true, true, {"lit*al"}},
      {"dir", true, true, {"dir"}},
      {"nothing*", true, false, {}},
      {"*.txt", false, false, {}},
      {"a.txt", false, true, {"a.txt"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string work = temp_.Path() + "/work" + std::to_string(++number);
    for (const std::string& entry : fixture) {
      if (entry.ends_with('/')) fs::create_directories(work + "/" + entry);
      else testing::WriteFile(work + "/" + entry, "x");
    }
    SCOPED_TRACE(number);
    EXPECT_EQ(FileDelete(FromUtf8(work + "/" + c.Name), c.ToTrash), c.Result);
    for (std::string entry : fixture) {
      if (entry.ends_with('/')) entry.pop_back();
      const bool gone = std::any_of(c.Gone.begin(), c.Gone.end(), [&](const std::string& g) {
        return entry == g || entry.starts_with(g + "/");
      });
      EXPECT_EQ(fs::exists(fs::symlink_status(work + "/" + entry)), !gone) << entry;
    }
    for (const std::string& entry : c.Gone) {
      EXPECT_EQ(fs::exists(fs::symlink_status(data + "/Trash/files/" + entry)), c.ToTrash) << entry;
    }
    fs::remove_all(data + "/Trash");
  }
}

}  // namespace
}  // namespace veltrum::storage
