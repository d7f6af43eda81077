// Sharing opened catalogues among domains, and catalogues appended to an executable.
#include <gtest/gtest.h>

#include <QFile>

#include <fstream>

#include "../support/MoFixtures.h"
#include "localisation/FileLocator.h"
#include "localisation/TextCatalogErrors.h"

namespace veltrum::l10n {
namespace {

using test::PoEntry;

void Put64(std::string& out, std::int64_t value) {
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * k)) & 0xFF));
}

struct Appended {
  std::string name;
  std::string bytes;
};

// An "executable": the program's bytes (by default filler that puts the begin marker
// across a 100,000-byte block boundary), the begin marker, the catalogues, the entry
// table, the first entry's offset, the end marker and a few bytes after it.
std::string ExecutableWith(const std::vector<Appended>& catalogues, std::string program = std::string(99990, 'x')) {
  std::string file = std::move(program);
  file += BeginMarker();
  const std::size_t B = file.size();
  std::vector<std::pair<std::int64_t, std::int64_t>> places;
  for (const Appended& c : catalogues) {
    places.emplace_back(static_cast<std::int64_t>(file.size() - B), static_cast<std::int64_t>(c.bytes.size()));
    file += c.bytes;
  }
  const std::int64_t first = static_cast<std::int64_t>(file.size() - B);
  for (std::size_t k = 0; k < catalogues.size(); ++k) {
    const std::string name = "  " + catalogues[k].name + "   ";
    const std::int64_t next = static_cast<std::int64_t>(file.size() - B + 24 + name.size());
    Put64(file, next);
    Put64(file, places[k].first);
    Put64(file, places[k].second);
    file += name;
  }
  Put64(file, 0);
  Put64(file, first);
  file += EndMarker();
  return file + std::string(50, 'y');
}

std::string Catalogue(test::TempFolder& folder, const std::string& translation) {
  const std::string path = folder / (translation + ".mo");
  test::BuildCatalogue(path, test::PoText({{"Cancel", {translation}}}));
  return test::ReadFile(path);
}

QString Q(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Bytes this process has read through read calls so far (the kernel's count).
std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

TEST(FileLocator, SharesOneCataloguePerPath) {
  test::TempFolder folder;
  const std::string path = folder / "de.mo";
  test::BuildCatalogue(path, test::PoText({{"Cancel", {"Abbrechen"}}}));
  TFileLocator locator;
  locator.Analyze(folder / "program");
  TMoFile* first = locator.GetMoFile(Q(path));
  TMoFile* second = locator.GetMoFile(Q(path));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Users, 2);
  locator.ReleaseMoFile(first);
  EXPECT_EQ(locator.OpenCatalogueCount(), 1u);
  locator.ReleaseMoFile(second);
  EXPECT_EQ(locator.OpenCatalogueCount(), 0u);

  EXPECT_THROW(locator.GetMoFile(Q(folder / "missing.mo")), ETCIOError);
  EXPECT_EQ(locator.OpenCatalogueCount(), 0u);
}

TEST(FileLocator, ReadsCataloguesAppendedToTheExecutable) {
  test::TempFolder folder;
  const std::string exe = folder / "program";
  test::WriteFile(exe, ExecutableWith({{"locale/de/LC_MESSAGES/default.mo", Catalogue(folder, "Abbrechen")},
                                       {"locale/fr/LC_MESSAGES/default.mo", Catalogue(folder, "Annuler")}}));
  TFileLocator locator;
  locator.Analyze(exe);
  ASSERT_EQ(locator.FileList().size(), 2u);
  const QString base = Q(folder.Path()) + u'/';
  EXPECT_TRUE(locator.FileExists(base + "locale/de/LC_MESSAGES/default.mo"));
  EXPECT_TRUE(locator.FileExists(base + "LOCALE/FR/lc_messages/DEFAULT.MO"));
  EXPECT_FALSE(locator.FileExists(base + "locale/it/LC_MESSAGES/default.mo"));
  EXPECT_FALSE(locator.FileExists(base.toUpper() + "locale/de/LC_MESSAGES/default.mo"));

  TMoFile* de = locator.GetMoFile(base + "locale/de/LC_MESSAGES/default.mo");
  TMoFile* fr = locator.GetMoFile(base + "locale/fr/LC_MESSAGES/default.mo");
  EXPECT_NE(de, fr);
  bool found = false;
  EXPECT_EQ(de->gettext("Cancel", found), "Abbrechen");
  EXPECT_EQ(fr->gettext("Cancel", found), "Annuler");
  locator.ReleaseMoFile(de);
  locator.ReleaseMoFile(fr);
}

TEST(FileLocator, ReadsOnlyTheEndOfALargeExecutable) {
  // Searching the whole program for the markers read a large executable twice at every
  // start; the catalogues sit at its end, and only that part is read.
  test::TempFolder folder;
  const std::string exe = folder / "program";
  constexpr std::streamoff kProgramBytes = std::streamoff{64} << 20;
  {
    std::ofstream file(exe, std::ios::binary);
    file.seekp(kProgramBytes);  // a sparse program image of zeros
    file << ExecutableWith({{"locale/de/LC_MESSAGES/default.mo", Catalogue(folder, "Abbrechen")}}, "");
  }
  TFileLocator locator;
  const std::uint64_t before = BytesReadSoFar();
  locator.Analyze(exe);
  const std::uint64_t read = BytesReadSoFar() - before;
  ASSERT_EQ(locator.FileList().size(), 1u);
  EXPECT_EQ(locator.FileList().begin()->second.offset, kProgramBytes + 39);
  EXPECT_LT(read, std::uint64_t{4} << 20);
}

TEST(FileLocator, OwnImageHoldsNoMarker) {
  // The markers are joined at run time; a contiguous copy in the image would make
  // every executable look as if it carried catalogues.
  std::ifstream self("/proc/self/exe", std::ios::binary);
  ASSERT_TRUE(self);
  EXPECT_EQ(TFileLocator::FindSignaturePos(BeginMarker(), self), 0);
  EXPECT_EQ(TFileLocator::FindSignaturePos(EndMarker(), self), 0);
  TFileLocator locator;
  locator.Analyze("/proc/self/exe");
  EXPECT_TRUE(locator.FileList().empty());
}

TEST(FileLocator, MissingOrHostileTablesGiveNoEntries) {
  test::TempFolder folder;
  const std::string exe = folder / "program";
  TFileLocator locator;

  test::WriteFile(exe, std::string(1000, 'x'));
  locator.Analyze(exe);
  EXPECT_TRUE(locator.FileList().empty());
  EXPECT_FALSE(locator.FileExists(Q(folder / "locale/de/LC_MESSAGES/default.mo")));

  locator.Analyze(folder / "no-such-program");
  EXPECT_TRUE(locator.FileList().empty());

  // An entry pointing back at itself, one whose name runs past the end marker, and
  // one whose catalogue lies outside the file: the reader stops, it never loops.
  // Offsets near the ends of the 64-bit range once overflowed the sums (found by
  // UBSan through the fuzzer): they end the table like any other bad offset.
  for (const std::int64_t next : {std::int64_t{0} - 24, std::int64_t{1} << 40, std::int64_t{28},
                                  INT64_MAX - 8, INT64_MIN + 3}) {
    std::string file = "head" + BeginMarker();
    Put64(file, next);
    Put64(file, 0);
    Put64(file, next == 28 ? (std::int64_t{1} << 50) : 4);
    file += "name";
    Put64(file, next > (std::int64_t{1} << 40) ? next : 0);  // the first entry's offset
    file += EndMarker();
    test::WriteFile(exe, file);
    locator.Analyze(exe);
    EXPECT_TRUE(locator.FileList().empty()) << next;
  }
}

}  // namespace
}  // namespace veltrum::l10n
