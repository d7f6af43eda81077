// Text from outside as messages show it: controls escaped, bytes that are no UTF-8
// named, long values shortened in the middle.
#include "platform/pure/ShownInput.h"

#include <gtest/gtest.h>

namespace veltrum::platform {
namespace {

TEST(ShownInput, EscapesWhatATerminalOrLabelWouldActOn) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"caf\xC3\xA9 \xE6\x97\xA5 C:\\x", "caf\xC3\xA9 \xE6\x97\xA5 C:\\x"},  // letters and "\" as they are
      {"\x1b]0;owned\x07\x1b[2J\x1b[31m", "\\x1b]0;owned\\x07\\x1b[2J\\x1b[31m"},
      {"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
      {"\xC2\x9B" "31m", "\\u009b31m"},                                     // the one-byte CSI of C1
      {"evil\xE2\x80\xAEtxt.exe", "evil\\u202etxt.exe"},                    // a right-to-left override
      {"bad\xFF\xFE\xC3", "bad\\xff\\xfe\\xc3"},                            // no UTF-8, and a cut sequence
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                                  // an encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(ShownInput(c.text), c.shown) << c.text;
  EXPECT_EQ(QuotedInput("\x1b"), "\"\\x1b\"");
}

TEST(ShownInput, LongValuesKeepTheirStartAndEnd) {
  std::string path = "/home/user";
  for (int i = 0; i < 100; ++i) path += "/folder" + std::to_string(i);
  path += "/last.txt";
  const std::string shown = ShownInput(path, 40);
  EXPECT_EQ(shown, path.substr(0, 26) + "\xE2\x80\xA6" + path.substr(path.size() - 13));
  EXPECT_EQ(ShownInput(std::string(40, 'x'), 40), std::string(40, 'x'));
  // Escapes count as one character each and are never cut apart.
  const auto escapes = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\\x1b";
    return text;
  };
  EXPECT_EQ(ShownInput(std::string(50, '\x1b'), 10), escapes(6) + "\xE2\x80\xA6" + escapes(3));
  EXPECT_EQ(TerminalLine(path + "\n"), path + "\\x0a");
}

}  // namespace
}  // namespace veltrum::platform
