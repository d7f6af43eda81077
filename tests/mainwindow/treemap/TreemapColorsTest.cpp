// Extension keys, the default palette and lists, both colouring modes and the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/treemap/core/TreemapColors.h"

namespace veltrum::mainwindow::treemap {
namespace {

TEST(ExtColorKey, LastDotLowercasedAndBounded) {
  for (const auto& [name, key] : {std::pair<std::u16string, std::u16string>{u"Photo.JPG", u".jpg"},
                                  {u"archive.tar.gz", u".gz"},
                                  {u"README", u""},
                                  {u".gitignore", u".gitignore"},
                                  {u"x.abcdefghijklmn", u".abcdefghijklmn"},  // 14 after the dot
                                  {u"x.abcdefghijklmno", u""},                // 15 after the dot
                                  {u"\u00C4rger.\u00C4PFEL", u".\u00C4pfel"}}) {  // A..Z only
    EXPECT_EQ(ExtColorKey(name), key);
  }
}

TEST(TreemapPalette, Defaults) {
  const TTM_PALLETE palette = DefaultTreemapPalette();
  EXPECT_EQ(palette[3], 0xA5286D);   // factor 1.0 reproduces its base
  EXPECT_EQ(palette[11], 0x153F61);  // the integer model moves it a little even at 1.0
  EXPECT_EQ(palette[12], 0x484848);  // used unchanged
  EXPECT_NE(palette[6], 0xCB060B);   // factor 1.6 lightens
  EXPECT_EQ(DefaultTreemapExtensionList(1), "mp3,ogg,oga,opus,flac,wav,wma,m4a,aac");
  EXPECT_EQ(DefaultTreemapExtensionList(6), "so,a,o,ko");  // Linux groups: no exe, dll, sys or msi
  EXPECT_EQ(DefaultTreemapExtensionList(7), "deb,udeb,rpm,apk,snap,flatpak");
  EXPECT_EQ(DefaultTreemapExtensionList(13), "");
  EXPECT_EQ(TreemapColorKey(12), "color12");
  EXPECT_EQ(TreemapExtensionListKey(13), "tmfileextensions13");
}

TEST(GetExtColor, ByExtensionLists) {
  TTreemapColors colors;
  colors.bColorBySize = false;
  colors.tm_fileextensions[4] = " MP3 , jpg,, ";  // list 5 repeats lists 1 and 3
  colors.LoadFixedExtColors();
  const TTM_PALLETE& p = colors.tm_pallete;
  for (const auto& [name, entry] : {std::pair<std::u16string, int>{u"song.mp3", 0}, {u"libz.SO", 5},
                                    {u"setup.msi", 12}, {u"paper.pdf", 10}, {u"Photo.JPG", 2}, {u"README", 12}, {u"x.tar.gz", 3}}) {
    EXPECT_EQ(colors.GetExtColor(name), p[entry]) << std::string(name.begin(), name.end());
  }
  // List entries match whatever their case, also beyond A..Z.
  colors.tm_fileextensions[7] = u"\u00C4PFEL"_qs;
  colors.LoadFixedExtColors();
  EXPECT_EQ(colors.GetExtColor(u"x.\u00E4pfel"), p[7]);
}

TEST(GetExtColor, BySizeRankAndCache) {
  TTreemapColors colors;
  const std::vector<std::u16string> top = {u".iso", u"", u".log"};
  colors.SetExtSizesTop12(top);
  EXPECT_EQ(colors.ExtSizesTop12()[3], u"*");
  const TTM_PALLETE& p = colors.tm_pallete;
  EXPECT_EQ(colors.GetExtColor(u"disk.iso"), p[0]);
  EXPECT_EQ(colors.GetExtColor(u"Makefile"), p[1]);  // no extension, among the largest types
  EXPECT_EQ(colors.GetExtColor(u"a.LOG"), p[2]);
  EXPECT_EQ(colors.GetExtColor(u"a.txt"), p[12]);
  // A new colour for the extension looked up last shows once the cache is reset.
  colors.GetExtColor(u"b.log");
  colors.tm_pallete[2] = 0x123456;
  EXPECT_NE(colors.GetExtColor(u"c.log"), 0x123456);
  colors.ResetColorCache();
  EXPECT_EQ(colors.GetExtColor(u"c.log"), 0x123456);
  // A new ranking empties the cache too, for every extension met before, not only the last.
  colors.GetExtColor(u"disk.iso");
  colors.SetExtSizesTop12(std::vector<std::u16string>{u".txt", u".iso"});
  EXPECT_EQ(colors.GetExtColor(u"c.log"), colors.tm_pallete[12]);
  EXPECT_EQ(colors.GetExtColor(u"disk.iso"), colors.tm_pallete[1]);
  colors.bColorBySize = false;
  colors.LoadFixedExtColors();
  EXPECT_EQ(colors.GetExtColor(u"disk.iso"), colors.tm_pallete[9]);  // the disc images' list
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
