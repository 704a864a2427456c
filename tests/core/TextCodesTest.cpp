// The one text decoder: texts typed, pasted or read from files reach the bitmap font as
// single-byte codes, and every malformed byte shows as '?' rather than as a stray letter.
#include <gtest/gtest.h>
#include "core/Core.h"

namespace torvane {
namespace {

struct DecodeCase {
  const char* Name;
  std::string Utf8;
  std::vector<uint8_t> Codes;
};

TEST(TextCodes, DecodeToSingleByteCodes) {
  const DecodeCase cases[] = {
      {"plain ASCII", "Giro 1", {'G', 'i', 'r', 'o', ' ', '1'}},
      {"Latin-1 letters", "\xC3\xA8\xC3\xA0", {0xE8, 0xE0}},
      {"outside Latin-1", "a\xE2\x82\xAC" "b", {'a', '?', 'b'}},
      {"four-byte sequence", "\xF0\x9F\x9A\x97", {'?'}},
      {"stray continuation byte", "a\x80z", {'a', '?', 'z'}},
      {"sequence cut at the end", "a\xC3", {'a', '?'}},
      {"lead byte without continuation", "\xC3" "A", {'?', 'A'}},
      {"overlong form", "\xC0\xAF", {'?', '?'}},
      {"empty", "", {}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(ToCharCodes(c.Utf8), c.Codes) << c.Name;
}

TEST(TextCodes, EveryCodeSurvivesTheRoundTrip) {
  for (int code = 1; code < 256; ++code) {
    const std::vector<uint8_t> back = ToCharCodes(FromCharCode(code));
    ASSERT_EQ(back.size(), 1u) << code;
    EXPECT_EQ(back[0], code);
  }
}

TEST(TextCodes, CountsAndOffsetsAreInCharacters) {
  const std::string text = "gi\xC3\xA0 fatto";
  EXPECT_EQ(CharCount(text), 9);
  EXPECT_EQ(ByteOffset(text, 3), 4u);  // after the two bytes of the accented letter
  EXPECT_EQ(ByteOffset(text, 99), text.size());
}

}  // namespace
}  // namespace torvane
