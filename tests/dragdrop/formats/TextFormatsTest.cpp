// Text formats: the rich-text generator, UTF-16 blocks and the on-demand conversion.
#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/TextFormats.h"

#include "Blocks.h"

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

const std::string Header = "{\\rtf1\\ansi {\\*\\generator Veltrum drag-and-drop}";

TEST(TextToRTF, Vectors) {
  struct Case {
    std::u16string Text;
    std::string Body;
  };
  const Case cases[] = {
      {u"\ta\r\n", "\\tab a\\par \\'0a"},
      {u"\u00e9", "\\u233\xe9"},
      {u"\u4e2d", "\\u20013-"},
      {u"\u0130", "\\u304?"},
      {u"\uff01", "\\u-255?"},
      {u"{x}\\", "\\{x\\}\\\\"},
      {u"a\u007f", "a\\'7f"},
      {std::u16string(u"ab\0cd", 5), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToRTF(c.Text), Header + c.Body + "}") << c.Body;
}

TEST(TextToRTF, RichTextPassesThrough) {
  EXPECT_EQ(TextToRTF(u"{\\RTF1 x}"), "{\\RTF1 x}");
  EXPECT_TRUE(IsRTF(u"{\\rTf"));
  EXPECT_FALSE(IsRTF(u"{\\rt"));
}

TEST(UnicodeText, KeepsATrailingZeroUnitAndIgnoresAnOddByte) {
  TUnicodeTextClipboardFormat text;
  auto block = test::Utf16(std::u16string(u"ab\0", 3));
  block.push_back(std::byte{0x41});
  ASSERT_TRUE(text.DecodeData(block));
  EXPECT_EQ(text.Text(), std::u16string(u"ab\0", 3));
  EXPECT_EQ(text.GetEncodedSize(), 6);
  TUnicodeTextClipboardFormat empty;
  EXPECT_EQ(empty.GetEncodedSize(), 2);  // the terminator alone, never a unit before the start
}

TEST(TextDataFormat, ConvertsTheMissingFormOnDemand) {
  RegisterAllFormats();
  TTextDataFormat text(TDataFormatDirection::dfdProvider);
  QByteArray utf8 = QStringLiteral("gr\u00fc\u00dfe").toUtf8();
  utf8.append('\0');
  utf8.append("junk");
  auto source = test::Source({{CF_TEXT, test::Ansi(std::string_view(utf8.constData(), utf8.size()))}});
  ASSERT_TRUE(text.GetData(*source));
  EXPECT_EQ(text.AnsiText(), "gr\xc3\xbc\xc3\x9f" "e");
  EXPECT_EQ(text.UnicodeText(), u"gr\u00fc\u00dfe");  // the real converted length
  EXPECT_NE(text.Locale(), 0u);
}

TEST(TextDataFormat, ALocaleOfZeroIsNotTaken) {
  TLocaleClipboardFormat locale;
  ASSERT_TRUE(locale.DecodeData(test::Block({0, 0, 0, 0})));
  EXPECT_FALSE(locale.HasData());
}

}  // namespace
}  // namespace veltrum::dragdrop
