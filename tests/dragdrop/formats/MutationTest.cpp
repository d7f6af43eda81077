// Every decoder of drag data gets a million mutated blocks per format family: bytes
// flipped, fields set to edge values, blocks cut short or lengthened. Each block lives
// in an allocation of exactly its size, so the sanitizer build catches any read past
// it; the decoders must also never hang or throw.
#include "dragdrop/FileDescriptorFormats.h"
#include "dragdrop/FileFormats.h"
#include "dragdrop/GraphicsFormats.h"
#include "dragdrop/InternetFormats.h"

#include "Blocks.h"

#include <functional>
#include <memory>
#include <random>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

constexpr int MutationsPerFamily = 1'000'000;

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : random_(seed) {}

  std::vector<std::byte> Mutate(const std::vector<std::byte>& seed) {
    std::vector<std::byte> block = seed;
    int steps = 1 + Below(4);
    for (int i = 0; i < steps; ++i) Step(block);
    return block;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  void Step(std::vector<std::byte>& block) {
    switch (Below(6)) {
      case 0:  // flip a byte
        if (!block.empty()) block[static_cast<std::size_t>(Below(static_cast<int>(block.size())))] ^= std::byte(1 + Below(255));
        break;
      case 1:  // an edge value in one byte
        if (!block.empty()) block[static_cast<std::size_t>(Below(static_cast<int>(block.size())))] = EdgeByte();
        break;
      case 2:  // an edge value in a 32-bit field, often a size or an offset
        if (block.size() >= 4) {
          std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(block.size() - 3)));
          if (Below(2)) at &= ~std::size_t{3};
          WriteLE32(block, at, EdgeWord(block.size()));
        }
        break;
      case 3:  // cut short
        block.resize(static_cast<std::size_t>(Below(static_cast<int>(block.size()) + 1)));
        break;
      case 4:  // lengthen
        for (int n = Below(8); n > 0; --n) block.push_back(std::byte(Below(256)));
        break;
      default:  // a 16-bit edge value (item counts, characters)
        if (block.size() >= 2)
          WriteLE16(block, static_cast<std::size_t>(Below(static_cast<int>(block.size() - 1))),
                    static_cast<std::uint16_t>(EdgeWord(block.size())));
        break;
    }
  }

  std::byte EdgeByte() {
    static constexpr int values[] = {0, 1, 2, 0x7f, 0x80, 0xfe, 0xff, '/', ':', '[', '\r', '\n'};
    return std::byte(values[Below(std::size(values))]);
  }

  std::uint32_t EdgeWord(std::size_t size) {
    auto s = static_cast<std::uint32_t>(size);
    const std::uint32_t values[] = {0, 1, 2, 3, 4, 8, 12, 20, s - 2, s - 1, s, s + 1, 0x7fffffff, 0x80000000, 0xffffffff,
                                    0xfffe, 0x10000};
    return values[Below(std::size(values))];
  }

  std::mt19937 random_;
};

// Feeds mutations of the seeds to decode, each block in an exact allocation.
void Fuzz(std::uint32_t seed, const std::vector<std::vector<std::byte>>& seeds,
          const std::function<void(std::span<const std::byte>)>& decode) {
  Mutator mutator(seed);
  for (int i = 0; i < MutationsPerFamily; ++i) {
    auto block = mutator.Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()]);
    auto exact = std::make_unique<std::byte[]>(block.size());
    std::copy(block.begin(), block.end(), exact.get());
    decode(std::span<const std::byte>(exact.get(), block.size()));
  }
}

TEST(Mutation, FileDropBlocksAndNameLists) {
  std::vector<std::vector<std::byte>> seeds{BuildDropFilesBlock({u"A", u"BC"}), BuildDropFilesBlock({u"/tmp/x.mft"})};
  auto narrow = test::Block({20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 'b', 0, 0});
  seeds.push_back(narrow);
  TFileClipboardFormat files;
  TUnicodeFilenameMapClipboardFormat wideMap;
  TAnsiFilenameMapClipboardFormat ansiMap;
  std::size_t names = 0;
  Fuzz(1, seeds, [&](std::span<const std::byte> block) {
    files.Clear();
    files.DecodeData(block);
    names += static_cast<std::size_t>(files.Files().Count());
    wideMap.Clear();
    wideMap.DecodeData(block);
    ansiMap.Clear();
    ansiMap.DecodeData(block);
  });
  EXPECT_GT(names, 0u);
}

TEST(Mutation, ShellIDListArrays) {
  TUnicodeStringList names;
  names.Add(u"/data/a.csv");
  names.Add(u"/data/sub/b.mft");
  TPIDLList pidls;
  ASSERT_TRUE(FilenamesToPIDLs(names, pidls));
  std::vector<std::byte> seed(ShellIDListArraySize(pidls));
  WriteShellIDListArray(pidls, seed);
  TPIDLClipboardFormat format;
  std::size_t paths = 0;
  Fuzz(2, {seed}, [&](std::span<const std::byte> block) {
    format.Clear();
    if (format.DecodeData(block))
      for (std::int32_t i = 0; i < format.Filenames().Count(); ++i) paths += format.Filenames().Get(i).size();
  });
  EXPECT_GT(paths, 0u);
}

TEST(Mutation, TextBlocks) {
  std::vector<std::vector<std::byte>> seeds{test::Ansi(std::string("a\r\nb\0", 5)), test::Utf16(u"text\0"),
                                            test::Block({1, 0, 0, 0})};
  TAnsiTextClipboardFormat ansi;
  TUnicodeTextClipboardFormat unicode;
  TCSVClipboardFormat csv;
  TLocaleClipboardFormat locale;
  TTargetCLSIDClipboardFormat clsid;
  Fuzz(3, seeds, [&](std::span<const std::byte> block) {
    ansi.DecodeData(block);
    unicode.DecodeData(block);
    csv.DecodeData(block);
    locale.DecodeData(block);
    clsid.DecodeData(block);
    TextToRTF(unicode.Text());
  });
}

TEST(Mutation, FileGroupDescriptors) {
  TAnsiFileGroupDescriptorClipboardFormat ansi;
  ansi.SetCount(2);
  ansi.SetFilename(0, u"one.url");
  ansi.SetFilename(1, u"two");
  TUnicodeFileGroupDescriptorClipboardFormat wide;
  wide.SetCount(1);
  wide.SetFilename(0, u"wide.txt");
  std::vector<std::vector<std::byte>> seeds{
      {ansi.FileGroupDescriptor().begin(), ansi.FileGroupDescriptor().end()},
      {wide.FileGroupDescriptor().begin(), wide.FileGroupDescriptor().end()}};
  TAnsiFileGroupDescriptorClipboardFormat ansiOut;
  TUnicodeFileGroupDescriptorClipboardFormat wideOut;
  TURLDataFormat url(TDataFormatDirection::dfdProvider);
  Fuzz(4, seeds, [&](std::span<const std::byte> block) {
    ansiOut.Clear();
    wideOut.Clear();
    if (ansiOut.DecodeData(block) && ansiOut.Count() > 0) {
      ansiOut.GetFilename(ansiOut.Count() - 1);
      url.Clear();
      url.Assign(ansiOut);
    }
    if (wideOut.DecodeData(block) && wideOut.Count() > 0) wideOut.GetFilename(0);
  });
}

TEST(Mutation, InternetTexts) {
  std::vector<std::vector<std::byte>> seeds{test::Ansi(WrapHTMLFragment(u"abcd")),
                                            test::Ansi("[InternetShortcut]\r\nURL=http://host/x\r\n")};
  std::size_t total = 0;
  Fuzz(5, seeds, [&](std::span<const std::byte> block) {
    std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
    total += CutHTMLFragment(text, THTMLFragmentKeys::Fragment).size();
    total += CutHTMLFragment(text, THTMLFragmentKeys::Document).size();
    if (auto url = ReadShortcutTextURL(text)) total += ShortcutNameFromURL(*url).size();
  });
  EXPECT_GT(total, 0u);
}

TEST(Mutation, DeviceIndependentBitmaps) {
  QImage image(4, 3, QImage::Format_Indexed8);
  image.setColorCount(4);
  image.fill(1);
  std::vector<std::vector<std::byte>> seeds{BitmapToPackedDIB(image),
                                            BitmapToPackedDIB(QImage(3, 3, QImage::Format_RGB32))};
  ASSERT_FALSE(seeds[0].empty());
  // The toolkit's reader complains about many of these blocks; its messages are noise here.
  auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  int index = 0;
  Fuzz(6, seeds, [&](std::span<const std::byte> block) {
    auto file = PackedDIBToBitmapFile(block);
    // The image reader is the toolkit's; a share of the blocks goes all the way through it.
    if (file && ++index % 50 == 0) QImage::fromData(*file, "BMP");
  });
  qInstallMessageHandler(previous);
}

TEST(Mutation, EnhancedMetafiles) {
  std::vector<std::byte> seed(140);
  WriteLE32(seed, 0, 1);
  WriteLE32(seed, 4, 108);
  WriteLE32(seed, 40, 0x464D4520);
  WriteLE32(seed, 48, 128);
  std::size_t kept = 0;
  Fuzz(7, {seed}, [&](std::span<const std::byte> block) {
    if (const auto metafile = EnhancedMetafileIn(block)) {
      // What is kept is the metafile's own count of bytes, inside the block.
      EXPECT_EQ(metafile->data(), block.data());
      EXPECT_EQ(metafile->size(), ReadLE32(block, 48));
      kept += metafile->size();
    }
  });
  EXPECT_GT(kept, 0u);
}

}  // namespace
}  // namespace veltrum::dragdrop
