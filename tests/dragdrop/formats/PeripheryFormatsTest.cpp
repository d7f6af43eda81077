// Virtual files, internet formats and pictures.
#include "dragdrop/DragDropError.h"
#include "dragdrop/FileDescriptorFormats.h"
#include "dragdrop/FileFormats.h"
#include "dragdrop/GraphicsFormats.h"
#include "dragdrop/InternetFormats.h"

#include "Blocks.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QMimeData>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace veltrum::dragdrop {
namespace {

using test::Block;

std::vector<std::byte> DescriptorBlock(std::uint32_t count, std::size_t size) {
  std::vector<std::byte> block(size);
  WriteLE32(block, 0, count);
  return block;
}

TEST(FileGroupDescriptor, TheBlockMustHoldEveryAnnouncedEntry) {
  TAnsiFileGroupDescriptorClipboardFormat ansi;
  TUnicodeFileGroupDescriptorClipboardFormat wide;
  EXPECT_EQ(ansi.GetBufferSize(2), 668u);
  EXPECT_EQ(wide.GetBufferSize(2), 1188u);
  EXPECT_FALSE(ansi.DecodeData(DescriptorBlock(2, 667)));
  EXPECT_TRUE(ansi.DecodeData(DescriptorBlock(2, 700)));
  EXPECT_EQ(ansi.GetEncodedSize(), 668);
  EXPECT_FALSE(wide.DecodeData(DescriptorBlock(0xFFFFFFFF, 1188)));
}

TEST(FileGroupDescriptor, NamesStayInsideTheirField) {
  TUnicodeFileGroupDescriptorClipboardFormat wide;
  wide.SetCount(1);
  wide.SetFilename(0, std::u16string(300, u'x'));
  EXPECT_EQ(wide.GetFilename(0).size(), 259u);
  try {
    wide.GetFilename(1);
    FAIL();
  } catch (const EDragDropError& e) {
    EXPECT_STREQ(e.what(), "Filename index out of bounds (1)");
  }
  // A name field without a terminator ends at the field.
  auto block = DescriptorBlock(1, 336);
  std::fill(block.begin() + 4 + 72, block.end(), std::byte{'n'});
  TAnsiFileGroupDescriptorClipboardFormat ansi;
  ASSERT_TRUE(ansi.DecodeData(block));
  EXPECT_EQ(ansi.GetFilename(0).size(), 260u);
  // The 8-bit name is kept as its bytes, whatever they decode to.
  ansi.SetAnsiFilename(0, "caf\xE9.txt");
  EXPECT_EQ(ansi.GetAnsiFilename(0), "caf\xE9.txt");
  ansi.SetAnsiFilename(0, std::string(300, 'y'));
  EXPECT_EQ(ansi.GetAnsiFilename(0), std::string(259, 'y'));
  EXPECT_THROW(ansi.SetAnsiFilename(1, "x"), EDragDropError);
}

TEST(FileDescriptorNames, InsertOnlyAppends) {
  TMemoryList descriptors;
  TFileDescriptorToFilenameStrings names(descriptors);
  names.Insert(0, u"a");
  names.Insert(5, u"ignored");
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(names[0], u"a");
}

// Each name keeps the object put with it; an object never passes to another descriptor.
TEST(FileDescriptorNames, ObjectsGoWithTheirNames) {
  TMemoryList descriptors;
  TFileDescriptorToFilenameStrings names(descriptors);
  int first = 1, third = 3;
  for (const char16_t* name : {u"a", u"b", u"c"}) names.Add(name);
  names.PutObject(0, &first);
  names.PutObject(2, &third);
  EXPECT_EQ(names.GetObject(1), nullptr);
  names.Delete(1);
  EXPECT_EQ(names.GetObject(1), &third);
  descriptors.Add(std::vector<std::byte>(FileDescriptorWSize));  // appended beside the view
  EXPECT_EQ(names.GetObject(2), nullptr);
  names.Clear();
  names.Add(u"d");
  EXPECT_EQ(names.GetObject(0), nullptr);
  EXPECT_THROW(names.GetObject(1), EDragDropError);
}

TEST(FileContents, ASourceWithoutDescriptorGivesOneUnnamedStream) {
  RegisterAllFormats();
  // The contents asked with index -1 arrive as a memory block.
  class Contents : public TMimeDataObject {
   public:
    Contents() : TMimeDataObject({}) {}
    HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) override {
      if (format.cfFormat != FileContentsClipboardFormatId() || format.lindex != -1) return DV_E_FORMATETC;
      medium.tymed = TYMED_ISTREAM;
      medium.stream = std::make_shared<TMemoryStream>(test::Ansi("body"));
      return S_OK;
    }
  } source;
  TFileContentsStreamClipboardFormat contents;
  ASSERT_TRUE(contents.GetData(source));
  ASSERT_EQ(contents.Streams().Count(), 1u);
  EXPECT_EQ(contents.Streams().Names(0), u"");
  std::uint64_t size = 0;
  contents.Streams().Streams(0)->Stat(size);
  EXPECT_EQ(size, 4u);
}

TEST(DescribedFiles, DescriptorsWithoutContentsHaveNoData) {
  RegisterAllFormats();
  TDescribedFileStreamDataFormat files(nullptr);
  TUnicodeFileGroupDescriptorClipboardFormat wide;
  wide.SetCount(1);
  wide.SetFilename(0, u"virtual.txt");
  ASSERT_TRUE(files.Assign(wide));
  EXPECT_EQ(files.FileNames()[0], u"virtual.txt");
  EXPECT_FALSE(files.HasData());
}

// The data format's handler is the one its on-demand contents format serves with.
TEST(DescribedFiles, TheContentsHandlerLivesInTheContentsFormat) {
  RegisterAllFormats();
  TDescribedFileStreamDataFormat files(nullptr);
  ASSERT_NE(files.FileContentsClipboardFormat(), nullptr);
  ASSERT_NE(files.AnsiFileGroupDescriptorClipboardFormat(), nullptr);
  EXPECT_EQ(files.FileGroupDescriptorClipboardFormat(), files.UnicodeFileGroupDescriptorClipboardFormat());
  ASSERT_NE(files.FileGroupDescriptorClipboardFormat(), nullptr);
  TUnicodeStringList names;
  names.Add(u"one.txt");
  names.Add(u"two.txt");
  files.SetFileNames(names);
  ASSERT_EQ(files.FileDescriptors().Count(), 2u);
  EXPECT_EQ(files.GetFileDescriptor(1).size(), FileDescriptorWSize);
  EXPECT_TRUE(files.GetFileDescriptor(2).empty());
  EXPECT_FALSE(files.HasData());
  std::int32_t asked = -1;
  files.SetOnGetStream([&asked](std::int32_t index) {
    asked = index;
    return std::make_shared<TMemoryStream>(test::Ansi("two"));
  });
  EXPECT_TRUE(files.HasData());
  ASSERT_TRUE(files.OnGetStream());
  TFormatEtc request{FileContentsClipboardFormatId(), nullptr, DVASPECT_CONTENT, 1, TYMED_HGLOBAL};
  TStgMedium medium;
  ASSERT_TRUE(files.FileContentsClipboardFormat()->SetDataToMedium(request, medium));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(medium.hGlobal, test::Ansi("two"));
  // The descriptors leave the way they came: as the UTF-16 block the format writes.
  ASSERT_TRUE(files.AssignTo(*files.FileGroupDescriptorClipboardFormat()));
  EXPECT_EQ(files.FileGroupDescriptorClipboardFormat()->GetUnicodeFilename(1), u"two.txt");
}

TEST(Shortcuts, NamesFromURLs) {
  struct Case {
    std::string_view URL, Name;
  };
  for (auto [url, name] : {Case{"http://example.org/path/x", "example.org.url"}, Case{"mailto:someone", "someone.url"},
                           Case{"ftp://", "untitled.url"}, Case{"a??b", "a b.url"}, Case{"host:", "host.url"},
                           Case{"HTTP://Up/", "Up.url"}})
    EXPECT_EQ(ShortcutNameFromURL(url), name) << url;
}

TEST(Shortcuts, SectionRules) {
  EXPECT_EQ(ReadShortcutTextURL("[InternetShortcut]\r\nURL=http://a/\r\n"), "http://a/");
  EXPECT_EQ(ReadShortcutTextURL("[internetshortcut]\nurl=x\n"), "x");
  EXPECT_EQ(ReadShortcutTextURL("[InternetShortcut]\r\n[Other]\r\nURL=x\r\n"), std::nullopt);
  EXPECT_EQ(ReadShortcutTextURL("URL=x\r\n[InternetShortcut]"), std::nullopt);
  // A stream is read from where it stands; one larger than any shortcut is none.
  TMemoryStream stream(test::Ansi("junk\r\n[InternetShortcut]\r\nURL=http://s/\r\n"));
  ASSERT_TRUE(stream.Seek(6, IStream::TOrigin::Begin));
  EXPECT_EQ(ReadShortcutURL(stream), "http://s/");
  TMemoryStream huge(test::Ansi("[InternetShortcut]\r\nURL=x\r\n" + std::string(1 << 20, ' ')));
  EXPECT_EQ(ReadShortcutURL(huge), std::nullopt);
}

TEST(URLDataFormat, TextAndShortcutFiles) {
  RegisterAllFormats();
  const veltrum::testing::TempFolder dir;
  QString path = QString::fromStdString(dir / "Site.URL");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[InternetShortcut]\r\nURL=https://example.org/\r\n");
  file.close();
  TFileClipboardFormat drop;
  drop.Files().Add(std::u16string(reinterpret_cast<const char16_t*>(path.utf16()), static_cast<std::size_t>(path.size())));
  TURLDataFormat url(TDataFormatDirection::dfdProvider);
  ASSERT_TRUE(url.Assign(drop));
  EXPECT_EQ(url.URL(), "https://example.org/");
  EXPECT_EQ(url.Title(), u"Site");

  struct Case {
    std::string Text;
    bool Taken;
  };
  for (const auto& [text, taken] : {Case{"no scheme", false}, Case{"x://y", true}, Case{"://y", false}}) {
    TURLDataFormat fresh(TDataFormatDirection::dfdProvider);
    TAnsiTextClipboardFormat ansi;
    ansi.SetText(text);
    EXPECT_EQ(fresh.Assign(ansi), taken) << text;
  }
}

TEST(HTMLFragments, WrapAndCut) {
  std::string wrapped = WrapHTMLFragment(u"abcd");
  EXPECT_NE(wrapped.find("StartHTML:00000097"), std::string::npos);
  EXPECT_NE(wrapped.find("EndHTML:00000173"), std::string::npos);
  EXPECT_NE(wrapped.find("StartFragment:00000133"), std::string::npos);
  EXPECT_NE(wrapped.find("EndFragment:00000137"), std::string::npos);
  EXPECT_EQ(CutHTMLFragment(wrapped, THTMLFragmentKeys::Fragment), u"abcd");
  // Beyond ASCII the offsets still frame the fragment.
  EXPECT_EQ(CutHTMLFragment(WrapHTMLFragment(u"\u00e9\u4e2d"), THTMLFragmentKeys::Fragment), u"\u00e9\u4e2d");
  // Offsets past the text are clamped, never read beyond it.
  EXPECT_EQ(CutHTMLFragment("StartFragment:5 EndFragment:99999999999999999999", THTMLFragmentKeys::Fragment),
            u"Fragment:5 EndFragment:99999999999999999999");
  EXPECT_EQ(CutHTMLFragment("StartFragment:9999 EndFragment:99999", THTMLFragmentKeys::Fragment), u"");
  EXPECT_EQ(CutHTMLFragment("no keys", THTMLFragmentKeys::Fragment), u"no keys");
}

TEST(Messaging, TheLibraryIsNotSupported) {
  TOutlookDataFormat outlook(nullptr);
  EXPECT_THROW(outlook.GetMessage(0), EDragDropError);
}

std::vector<std::byte> DIB(std::uint16_t bitCount, std::uint32_t compression, std::size_t size) {
  std::vector<std::byte> dib(size);
  WriteLE32(dib, 0, 40);
  WriteLE32(dib, 4, 1);  // width
  WriteLE32(dib, 8, 1);  // height
  WriteLE16(dib, 12, 1);
  WriteLE16(dib, 14, bitCount);
  WriteLE32(dib, 16, compression);
  return dib;
}

TEST(DIB, BitOffsets) {
  EXPECT_EQ(PackedDIBBitsOffset(DIB(24, 0, 44)), 54u);
  EXPECT_EQ(PackedDIBBitsOffset(DIB(8, 0, 1068)), 1078u);
  EXPECT_EQ(PackedDIBBitsOffset(DIB(32, 3, 56)), 66u);
  // Blocks too short for their header, palette or masks are refused.
  EXPECT_EQ(PackedDIBBitsOffset(std::vector<std::byte>(39)), std::nullopt);
  EXPECT_EQ(PackedDIBBitsOffset(DIB(8, 0, 1063)), std::nullopt);
  EXPECT_EQ(PackedDIBBitsOffset(DIB(32, 3, 51)), std::nullopt);
}

TEST(DIB, RoundTripThroughAnImage) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  auto dib = BitmapToPackedDIB(image);
  ASSERT_FALSE(dib.empty());
  auto source = test::Source({{CF_DIB, dib}});
  TDIBClipboardFormat format;
  ASSERT_TRUE(format.GetData(*source));
  ASSERT_EQ(format.Bitmap().size(), QSize(3, 2));
  EXPECT_EQ(format.Bitmap().pixel(1, 1), qRgb(10, 200, 30));
}

// An enhanced metafile of `size` bytes: its header record (108 bytes, as the header with
// its extensions takes) stating that size, the rest zero.
std::vector<std::byte> EnhancedMetafile(std::uint32_t size) {
  std::vector<std::byte> emf(size);
  WriteLE32(emf, 0, 1);     // the header record
  WriteLE32(emf, 4, 108);   // its size
  WriteLE32(emf, 40, 0x464D4520);
  WriteLE32(emf, 48, size);  // the whole metafile
  return emf;
}

// An enhanced metafile is kept as the bytes its header says it takes, the way a drag
// carries it (image/x-emf); a block that holds none is refused and keeps nothing.
TEST(Pictures, AnEnhancedMetafileIsKeptAsItsBytes) {
  RegisterAllFormats();
  std::vector<std::byte> padded = EnhancedMetafile(128);
  padded.resize(200);  // a memory block may be longer than what it holds
  struct Case {
    const char* What;
    std::vector<std::byte> Block;
    std::size_t Kept;  // 0: refused
  };
  const auto with = [](std::vector<std::byte> block, std::size_t at, std::uint32_t value) {
    WriteLE32(block, at, value);
    return block;
  };
  const Case cases[] = {
      {"a whole metafile", EnhancedMetafile(128), 128},
      {"in a longer block", padded, 128},
      {"longer than its block", with(EnhancedMetafile(128), 48, 129), 0},
      {"shorter than its header", with(EnhancedMetafile(128), 48, 100), 0},
      {"a header record too small", with(EnhancedMetafile(128), 4, 80), 0},
      {"another signature", with(EnhancedMetafile(128), 40, 0x464D4521), 0},
      {"another first record", with(EnhancedMetafile(128), 0, 2), 0},
      {"too short for a header", std::vector<std::byte>(87), 0},
  };
  for (const Case& c : cases) {
    QMimeData mime;
    mime.setData(QStringLiteral("image/x-emf"),
                 QByteArray(reinterpret_cast<const char*>(c.Block.data()), static_cast<qsizetype>(c.Block.size())));
    auto source = TMimeDataObject::Snapshot(mime);
    TMetaFileDataFormat metaFile(TDataFormatDirection::dfdProvider);
    EXPECT_EQ(metaFile.GetData(*source), c.Kept != 0) << c.What;
    ASSERT_EQ(static_cast<std::size_t>(metaFile.MetaFile().size()), c.Kept) << c.What;
    EXPECT_EQ(std::memcmp(metaFile.MetaFile().constData(), c.Block.data(), c.Kept), 0) << c.What;
  }
}

// A picture dragged as an image file (PNG, BMP, ...) reaches the bitmap data format as a
// device-independent bitmap, decoded only when it is asked for; bytes that are no image
// give no picture.
TEST(Pictures, AnImageFileTravelsAsADeviceIndependentBitmap) {
  RegisterAllFormats();
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  image.setPixel(4, 2, qRgb(250, 0, 5));
  const auto file = [&](const char* type) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, type));
    return bytes;
  };
  const struct {
    const char* mime;
    QByteArray bytes;
    bool picture;
  } cases[] = {
      {"image/png", file("PNG"), true},
      {"image/bmp", file("BMP"), true},
      {"image/png", QByteArray("not an image"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mime);
    QMimeData mime;
    mime.setData(QString::fromLatin1(c.mime), c.bytes);
    auto source = TMimeDataObject::Snapshot(mime);
    std::vector<TFormatEtc> offered;
    ASSERT_EQ(source->EnumFormatEtc(TDataDirectionFlag::Get, offered), S_OK);
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [](const TFormatEtc& f) { return f.cfFormat == CF_DIB; }));
    TBitmapDataFormat bitmap(TDataFormatDirection::dfdProvider);
    EXPECT_EQ(bitmap.GetData(*source), c.picture);
    if (!c.picture) continue;
    EXPECT_EQ(bitmap.Bitmap().size(), image.size());
    EXPECT_EQ(bitmap.Bitmap().pixel(4, 2), qRgb(250, 0, 5));
    EXPECT_EQ(bitmap.Bitmap().pixel(0, 0), qRgb(10, 200, 30));
  }
}

// A picture taken from a clipboard format is a change the data format announces first.
TEST(Pictures, TakingAPictureAnnouncesTheChange) {
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  TDIBClipboardFormat dib;
  dib.Bitmap() = image;
  TBitmapDataFormat bitmap(TDataFormatDirection::dfdProvider);
  int bitmapChanges = 0;
  bitmap.OnChanging = [&] {
    EXPECT_TRUE(bitmap.Bitmap().isNull());  // before the change
    ++bitmapChanges;
  };
  ASSERT_TRUE(bitmap.Assign(dib));
  EXPECT_EQ(bitmapChanges, 1);
  EXPECT_EQ(bitmap.Bitmap(), image);

  const std::vector<std::byte> emf = EnhancedMetafile(108);
  auto source = test::Source({{CF_ENHMETAFILE, emf}});
  TEnhMetaFileClipboardFormat enhanced;
  ASSERT_TRUE(enhanced.GetData(*source));
  TMetaFileDataFormat metaFile(TDataFormatDirection::dfdProvider);
  int metaFileChanges = 0;
  metaFile.OnChanging = [&] {
    EXPECT_TRUE(metaFile.MetaFile().isEmpty());
    ++metaFileChanges;
  };
  ASSERT_TRUE(metaFile.Assign(enhanced));
  EXPECT_EQ(metaFileChanges, 1);
  EXPECT_EQ(metaFile.MetaFile().size(), 108);
}

TEST(Pictures, GDIAndMetafileMediaAreRefused) {
  auto source = test::Source({{CF_PALETTE, Block({1})}, {CF_ENHMETAFILE, Block({1})}});
  TPaletteClipboardFormat palette;
  TEnhMetaFileClipboardFormat metaFile;
  EXPECT_FALSE(palette.GetData(*source));
  EXPECT_FALSE(metaFile.GetData(*source));
  EXPECT_TRUE(metaFile.MetaFile().isEmpty());
}

}  // namespace
}  // namespace veltrum::dragdrop
