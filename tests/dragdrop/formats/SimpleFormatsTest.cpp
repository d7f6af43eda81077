// Byte-block formats: media, the three bases, feedback values and the stream list.
#include "dragdrop/Containers.h"
#include "dragdrop/FeedbackFormats.h"
#include "dragdrop/TextFormats.h"

#include "Blocks.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::Ansi;
using test::Block;

// A stream that claims more bytes than it holds.
class ShortStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  bool Stat(std::uint64_t& size) override {
    size = Bytes().size() + 10;
    return true;
  }
};

TEST(SimpleFormat, AnEmptyMemoryBlockIsAcceptedAndDecodesNothing) {
  TAnsiTextClipboardFormat text;
  TStgMedium medium;
  medium.tymed = TYMED_HGLOBAL;
  auto source = test::Source({});
  EXPECT_TRUE(text.GetDataFromMedium(*source, medium));
  EXPECT_FALSE(text.HasData());
}

TEST(SimpleFormat, AStreamShorterThanItsSizeFailsTheDecode) {
  TAnsiTextClipboardFormat text;
  auto source = test::Source({});
  TStgMedium shortMedium;
  shortMedium.tymed = TYMED_ISTREAM;
  shortMedium.stream = std::make_shared<ShortStream>(Ansi("abc"));
  EXPECT_FALSE(text.GetDataFromMedium(*source, shortMedium));
  EXPECT_EQ(shortMedium.tymed, TYMED_NULL);  // released in every case

  TStgMedium whole;
  whole.tymed = TYMED_ISTREAM;
  whole.stream = std::make_shared<TMemoryStream>(Ansi("abc"));
  EXPECT_TRUE(text.GetDataFromMedium(*source, whole));
  EXPECT_EQ(text.Text(), "abc");
}

TEST(SimpleFormat, StorageMediaAreRefused) {
  TAnsiTextClipboardFormat text;
  auto source = test::Source({});
  TStgMedium medium;
  medium.tymed = TYMED_ISTORAGE;
  EXPECT_FALSE(text.GetDataFromMedium(*source, medium));
}

TEST(SimpleFormat, AnsiStringEncodingNeedsRoomForTheTerminatorOnly) {
  TAnsiTextClipboardFormat text;
  text.SetText("abc");
  std::vector<std::byte> four(4, std::byte{0x55}), five(5);
  EXPECT_TRUE(text.EncodeData(four));
  EXPECT_EQ(four, Block({'a', 'b', 'c', 0}));
  EXPECT_FALSE(text.EncodeData(five));
}

TEST(SimpleFormat, DWordValuesAreExactlyFourBytes) {
  TPerformedDropEffectClipboardFormat effect;
  effect.SetValue(1);
  std::vector<std::byte> four(4), eight(8);
  EXPECT_TRUE(effect.EncodeData(four));
  EXPECT_EQ(four, Block({1, 0, 0, 0}));
  EXPECT_FALSE(effect.EncodeData(eight));
  // A short block is refused instead of being read past its end.
  EXPECT_FALSE(effect.DecodeData(Block({7, 0, 0})));
  EXPECT_EQ(effect.Value(), 1u);
  EXPECT_TRUE(effect.DecodeData(Block({2, 1, 0, 0, 9})));
  EXPECT_EQ(effect.Value(), 0x102u);
}

TEST(SimpleFormat, StringListsSplitOnLineBreaks) {
  TCSVClipboardFormat csv;
  ASSERT_TRUE(csv.DecodeData(Block({'a', '\r', '\n', 'b', 0})));
  ASSERT_EQ(csv.Lines().Count(), 2);
  EXPECT_EQ(csv.Lines()[0], u"a");
  EXPECT_EQ(csv.Lines()[1], u"b");
  // Multi-byte text encodes into its real byte length.
  csv.Lines().SetText(u"\u00e9");
  std::vector<std::byte> block(static_cast<std::size_t>(csv.GetEncodedSize()));
  EXPECT_EQ(block.size(), 3u);
  EXPECT_TRUE(csv.EncodeData(block));
}

TEST(SimpleFormat, WritingPrefersAStreamWhenBothAreAsked) {
  TPerformedDropEffectClipboardFormat effect;
  effect.SetValue(DROPEFFECT_COPY);
  TStgMedium medium;
  TFormatEtc both = effect.FormatEtc();
  both.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
  ASSERT_TRUE(effect.SetDataToMedium(both, medium));
  ASSERT_EQ(medium.tymed, TYMED_ISTREAM);
  std::byte bytes[8];
  std::size_t got = 0;
  ASSERT_TRUE(medium.stream->Read(bytes, got));  // reads from the start although left at the end
  EXPECT_EQ(std::vector(bytes, bytes + got), Block({1, 0, 0, 0}));

  TFormatEtc all = both;
  all.tymed = TYMED_ALL;
  ASSERT_TRUE(effect.SetDataToMedium(all, medium));
  EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
}

// An encoder that fails by raising: a stream medium being built for it is given up.
class RaisingFormat : public TCustomDWORDClipboardFormat {
 public:
  std::uint16_t GetClipboardFormat() const override { return CF_TEXT; }
  bool EncodeData(std::span<std::byte>) override { throw std::runtime_error("no room"); }
};

TEST(SimpleFormat, AnExceptionWhileAStreamIsBuiltLeavesNoMedium) {
  RaisingFormat format;
  TStgMedium medium;
  TFormatEtc stream = format.FormatEtc();
  stream.tymed = TYMED_ISTREAM;
  EXPECT_FALSE(format.SetDataToMedium(stream, medium));
  EXPECT_EQ(medium.tymed, TYMED_NULL);
  EXPECT_EQ(medium.stream, nullptr);
}

TEST(FeedbackFormats, TargetClassIdMustBeSixteenBytes) {
  TTargetCLSIDClipboardFormat clsid;
  EXPECT_FALSE(clsid.DecodeData(std::vector<std::byte>(15, std::byte{1})));
  EXPECT_FALSE(clsid.DecodeData(std::vector<std::byte>(17, std::byte{1})));
  EXPECT_FALSE(clsid.HasData());
  EXPECT_TRUE(clsid.DecodeData(std::vector<std::byte>(16, std::byte{1})));
  EXPECT_TRUE(clsid.HasData());
}

TEST(FeedbackFormats, ClearKeepsThePasteResult) {
  TFeedbackDataFormat feedback(TDataFormatDirection::dfdProvider);
  TPasteSucceededClipboardFormat paste;
  paste.SetValue(DROPEFFECT_COPY);
  ASSERT_TRUE(feedback.Assign(paste));
  feedback.SetPreferredDropEffect(DROPEFFECT_MOVE);
  feedback.Clear();
  EXPECT_EQ(feedback.PreferredDropEffect(), 0u);
  EXPECT_EQ(feedback.PasteSucceeded(), DROPEFFECT_COPY);
  EXPECT_TRUE(feedback.HasData());
}

TEST(StreamList, AssignMovesTheStreams) {
  TStreamList from, to;
  auto stream = std::make_shared<TMemoryStream>(Ansi("x"));
  from.AddNamed(stream, u"one");
  int changes = 0;
  to.OnChanging = [&] { ++changes; };
  to.Assign(from);
  EXPECT_EQ(from.Count(), 0u);
  ASSERT_EQ(to.Count(), 1u);
  EXPECT_EQ(to.Streams(0), stream);
  EXPECT_EQ(to.Names(0), u"one");
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

// Accepts fewer bytes than it is given.
class StingyStream : public TMemoryStream {
 public:
  bool Write(std::span<const std::byte> data, std::size_t& written) override {
    TMemoryStream::Write(data.first(data.size() / 2), written);
    return true;
  }
};

class RaisingStream : public TMemoryStream {
 public:
  bool Write(std::span<const std::byte>, std::size_t&) override { throw std::runtime_error("gone"); }
};

TEST(FixedStreamAdapter, CopyToCountsAShortWriteAsAFailure) {
  TFixedStreamAdapter adapter(std::make_shared<TMemoryStream>(test::Ansi("abcdef")));
  TMemoryStream whole;
  std::uint64_t read = 0, written = 0;
  EXPECT_TRUE(adapter.CopyTo(whole, 100, &read, &written));
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(written, 6u);
  TFixedStreamAdapter again(std::make_shared<TMemoryStream>(test::Ansi("abcdef")));
  StingyStream stingy;
  EXPECT_FALSE(again.CopyTo(stingy, 100, &read, &written));
  EXPECT_EQ(written, 3u);
  // A target that raises fails the copy; nothing escapes it.
  TFixedStreamAdapter third(std::make_shared<TMemoryStream>(test::Ansi("abcdef")));
  RaisingStream raising;
  EXPECT_FALSE(third.CopyTo(raising, 100, &read, &written));
}

}  // namespace
}  // namespace veltrum::dragdrop
