// A small home folder with videos, music, photos, documents, downloads and a cache: the
// tree the drawing tests and the screenshots use.
#pragma once

#include <string>

#include "tests/mainwindow/treemap/RecordFixture.h"

namespace veltrum::mainwindow::treemap::testing {

inline constexpr std::uint64_t kMB = 1 << 20;

inline std::u16string Numbered(std::u16string_view stem, int n, std::u16string_view ext) {
  std::u16string name(stem);
  for (const char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name + std::u16string(ext);
}

// Returns the root; records belong to fixture.
inline scan::PMFT_RECORD BuildHomeFolder(RecordFixture& f) {
  scan::PMFT_RECORD home = f.Folder(u"/home/ann", nullptr);
  scan::PMFT_RECORD videos = f.Folder(u"Videos", home);
  f.File(u"holiday.mkv", videos, 900 * kMB);
  f.File(u"clip.mp4", videos, 300 * kMB);
  f.File(u"old.webm", videos, 120 * kMB);
  scan::PMFT_RECORD music = f.Folder(u"Music", home);
  for (int album = 1; album <= 3; ++album) {
    scan::PMFT_RECORD a = f.Folder(Numbered(u"Album ", album, u""), music);
    for (int t = 1; t <= 8 + 2 * album; ++t) f.File(Numbered(u"track", t, u".mp3"), a, (4 + (t * 7) % 6) * kMB);
  }
  f.File(u"podcast.ogg", music, 60 * kMB);
  scan::PMFT_RECORD photos = f.Folder(u"Photos", home);
  scan::PMFT_RECORD y2023 = f.Folder(u"2023", photos);
  for (int i = 1; i <= 40; ++i) f.File(Numbered(u"IMG_", 1000 + i, u".JPG"), y2023, (3 + i % 4) * kMB);
  scan::PMFT_RECORD y2024 = f.Folder(u"2024", photos);
  for (int i = 1; i <= 30; ++i) f.File(Numbered(u"shot", i, u".png"), y2024, (2 + i % 7) * kMB);
  f.File(u"panorama.tif", photos, 80 * kMB);
  scan::PMFT_RECORD documents = f.Folder(u"Documents", home);
  f.File(u"report.pdf", documents, 5 * kMB);
  f.File(u"thesis.docx", documents, 2 * kMB);
  f.File(u"taxes.xlsx", documents, kMB);
  for (int i = 1; i <= 20; ++i) f.File(Numbered(u"note", i, i % 2 ? u".txt" : u".log"), documents, 50000 + i * 9000);
  scan::PMFT_RECORD downloads = f.Folder(u"Downloads", home);
  f.File(u"distro.iso", downloads, 1500 * kMB);
  f.File(u"setup.exe", downloads, 50 * kMB);
  f.File(u"archive.zip", downloads, 200 * kMB);
  f.File(u"helper.dll", downloads, 10 * kMB);
  f.File(u"empty.bin", downloads, 0);
  scan::PMFT_RECORD cache = f.Folder(u".cache", home);
  for (int i = 1; i <= 200; ++i) {
    static constexpr const char16_t* kExts[] = {u".db", u".json", u".gz", u".bin", u".dat"};
    f.File(Numbered(u"entry", i, kExts[i % 5]), cache, 10000 + static_cast<std::uint64_t>(i * i) * 400);
  }
  f.File(u"machine.qcow", home, 2000 * kMB);
  f.Total();
  return home;
}

}  // namespace veltrum::mainwindow::treemap::testing
