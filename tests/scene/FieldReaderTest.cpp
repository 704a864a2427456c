/*
 * Checks how text is cut into comma- or line-separated fields and how those become strings,
 * integers and floats. A reader is opened on a text or a file and then consumed from front to
 * back: each read takes the next field, so the order of the calls decides which value is tested.
 * Conversion comes after splitting and has its own rules for rounding, range and locale. Failures
 * arrive as GameError, and the tests compare its number and, for messages a player may see, its
 * exact Italian text.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "scene/FieldReader.h"
#include "scene/TestFiles.h"
#include "core/Core.h"

namespace torvane {
namespace {

using testfiles::ErrorNumberOf;

// MoreFields has to be asked before each read, because reading past the last field raises an error
// instead of returning an empty string.
std::vector<std::string> AllFields(const std::string& text) {
  FieldReader r;
  OpenFieldText(r, text);
  std::vector<std::string> fields;
  while (MoreFields(r)) fields.push_back(ReadString(r));
  return fields;
}

using Fields = std::vector<std::string>;

// Commas and line ends do not count alike: "a,,b" holds an empty middle field, while blank lines
// and the line end after "a," add none. Inside quotes commas and line breaks are kept, text
// between the closing quote and the next comma is dropped, and a missing closing quote lets the
// field run to the end.
TEST(FieldReader, SplitsFieldsAsTheFilesWriteThem) {
  struct Case {
    const char* Text;
    Fields Expected;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\rb", {"a", "b"}},
      {"MakeObj, 1 ,\t2", {"MakeObj", "1", "2"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"<path>wheel.bmp\"\r\n1", {"<path>wheel.bmp", "1"}},
      {"\"two\r\nlines\",x", {"two\r\nlines", "x"}},
      {"\"quoted\" junk ,next", {"quoted", "next"}},
      {"\"\",x", {"", "x"}},
      {"\"unterminated", {"unterminated"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,\r\nb", {"a", "b"}},
      {"a\r\n\r\n\r\nb\r\n\r\n", {"a", "b"}},
      {"  spaced out  ,x", {"spaced out", "x"}},
      {"trailing \t\r\n", {"trailing"}},
      {"1,5", {"1", "5"}},
      {"\xEF\xBB\xBFmagic", {"magic"}},
      {"", {}},
      {" \r\n\t\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllFields(c.Text), c.Expected) << "input: " << c.Text;
}

// The longest numeric start counts and the rest is ignored: "12abc" gives 12, "3e" gives 3 and
// "0x10" stops after its 0. A field with no such start is 0, not an error. Too small a number
// becomes 0, but too large a one raises overflow.
TEST(FieldReader, ReadsNumbersWithAPointWhateverTheField) {
  struct Case {
    const char* Field;
    double Expected;
  } cases[] = {
      {"12", 12},    {"-3.25", -3.25}, {"+4", 4},    {".5", 0.5},   {"5.", 5}, {"1e3", 1000}, {"2.5E-2", 0.025},
      {"12abc", 12}, {"abc", 0},       {"", 0},      {"-", 0},      {".", 0},  {"1,5", 1},    {"inf", 0},
      {"nan", 0},    {"0x10", 0},      {"\"7\"", 0}, {"1e-400", 0}, {"3e", 3}, {"007", 7},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.Field), c.Expected) << "field: " << c.Field;
  EXPECT_EQ(ErrorNumberOf([] { LeadingNumber("1e400"); }), errOverflow);
}

// The reader strips the quotes before converting; LeadingNumber given the quotes themselves yields
// 0.
TEST(FieldReader, QuotedNumbersAreNumbers) {
  FieldReader r;
  OpenFieldText(r, "\"7.5\",x");
  EXPECT_FLOAT_EQ(ReadSingle(r), 7.5f);
}

TEST(FieldReader, DecimalCommaIsTwoFields) {
  FieldReader r;
  OpenFieldText(r, "1,5,2");
  EXPECT_FLOAT_EQ(ReadSingle(r), 1);
  EXPECT_FLOAT_EQ(ReadSingle(r), 5);
  EXPECT_FLOAT_EQ(ReadSingle(r), 2);
  EXPECT_FALSE(MoreFields(r));
}

TEST(FieldReader, IgnoresTheProcessLocale) {
  // Italian writes the decimal mark as a comma, so a conversion that obeyed the locale would stop
  // at the point and read 3.75 as 3. A null result means the locale was not changed.
  const char* set = std::setlocale(LC_ALL, "it_IT.UTF-8");
  if (set == nullptr) GTEST_SKIP() << "it_IT.UTF-8 is not installed";
  FieldReader r;
  OpenFieldText(r, "3.75,-0.5\r\n1e2");
  EXPECT_FLOAT_EQ(ReadSingle(r), 3.75f);
  EXPECT_FLOAT_EQ(ReadSingle(r), -0.5f);
  EXPECT_EQ(ReadInt16(r), 100);
  // The locale belongs to the whole process and would carry over into later tests. A failed EXPECT
  // does not return, so this line is still reached.
  std::setlocale(LC_ALL, "C");
}

// Rounding comes first and the range check second: 32767.4 becomes 32767 and fits, 32767.5 becomes
// 32768 and overflows 16 bits, while -32768.5 goes to the even -32768 and fits.
TEST(FieldReader, IntegersRoundHalfToEvenIntoTheirWidth) {
  struct Case {
    const char* Field;
    int32_t Int16, Int32, Byte;  // -999: overflow
  } cases[] = {
      {"0.5", 0, 0, 0},
      {"1.5", 2, 2, 2},
      {"2.5", 2, 2, 2},
      {"-2.5", -2, -2, -999},
      {"2.500001", 3, 3, 3},
      {"255.4", 255, 255, 255},
      {"255.5", 256, 256, -999},
      {"32767.4", 32767, 32767, -999},
      {"32767.5", -999, 32768, -999},
      {"-32768.5", -32768, -32768, -999},
      {"-32769", -999, -32769, -999},
      {"2147483647", -999, 2147483647, -999},
      {"2147483648", -999, -999, -999},
      {"1e30", -999, -999, -999},
  };
  // Opens a new reader for each call, since a read uses up its field and the same text is tried at
  // three widths. No field in the table rounds to -999, so it cannot be mistaken for a value.
  auto read = [](const char* field, auto fn) -> int32_t {
    FieldReader r;
    OpenFieldText(r, field);
    try {
      return int32_t(fn(r));
    } catch (const GameError& e) {
      EXPECT_EQ(e.Number, errOverflow) << field;
      return -999;
    }
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.Field, [](FieldReader& r) { return ReadInt16(r); }), c.Int16) << "16-bit " << c.Field;
    EXPECT_EQ(read(c.Field, [](FieldReader& r) { return ReadInt32(r); }), c.Int32) << "32-bit " << c.Field;
    EXPECT_EQ(read(c.Field, [](FieldReader& r) { return ReadByte(r); }), c.Byte) << "byte " << c.Field;
  }
}

// A named field out of its type's range says which field, what it held and the range.
TEST(FieldReader, ANamedFieldBeyondItsRangeIsNamed) {
  // An empty text means the read must succeed. 1e999 is beyond even a double, yet the message
  // still quotes the field as written.
  const std::pair<const char*, const char*> cases[] = {
      {"40000", "Overflow: n 40000 (da -32768 a 32767)"},
      {"-32768.5", ""},
      {"-32769", "Overflow: n -32769 (da -32768 a 32767)"},
      {"1e999", "Overflow: n 1e999 (da -32768 a 32767)"},
  };
  for (const auto& [field, text] : cases) {
    FieldReader r;
    OpenFieldText(r, field);
    try {
      ReadInt16(r, "n");
      EXPECT_STREQ(text, "") << field;
    } catch (const GameError& e) {
      EXPECT_EQ(e.Number, errOverflow);
      EXPECT_EQ(e.Description, text);
    }
  }
  FieldReader r;
  OpenFieldText(r, "256,3.5e38,-1");
  EXPECT_THROW(ReadByte(r, "b"), GameError);
  // Reads the second field although the first one overflowed: a failed conversion has already
  // moved the reader on.
  try {
    ReadSingle(r, "x");
    FAIL() << "read";
  } catch (const GameError& e) {
    EXPECT_EQ(e.Description, "Overflow: x 3.5e38 (oltre il limite di un numero a 32 bit)");
  }
}

// Each line of a text read on its own, numbered as in the file.
TEST(FieldReader, EachLineOnItsOwnWithItsNumber) {
  FieldReader text;
  OpenFieldText(text, "a,1\r\n\r\nb\rc,2,3\nd");
  // Text opened from memory is given its path by hand here, for FieldPlace to print.
  text.Path = "f.txt";
  std::vector<std::string> seen;
  ForEachLine(text, [&](FieldReader& line) {
    std::string fields;
    while (MoreFields(line)) fields += ReadString(line) + ";";
    seen.push_back(FieldPlace(line) + " " + fields);
  });
  // A CR LF pair, a lone CR and a lone LF each end one line. The blank second line is visited too,
  // with no fields, which keeps the later numbers true to the file.
  EXPECT_EQ(seen, (std::vector<std::string>{"f.txt, riga 1 a;1;", "f.txt, riga 2 ", "f.txt, riga 3 b;",
                                            "f.txt, riga 4 c;2;3;", "f.txt, riga 5 d;"}));
}

TEST(FieldReader, SingleBeyondItsRangeOverflows) {
  FieldReader r;
  // 1e39 fits a double but not a float, whose limit is about 3.4028e38, so the check must be made
  // on narrowing.
  OpenFieldText(r, "1e39,3.4e38");
  EXPECT_EQ(ErrorNumberOf([&] { ReadSingle(r); }), errOverflow);
  EXPECT_FLOAT_EQ(ReadSingle(r), 3.4e38f);
}

TEST(FieldReader, ReadingPastTheLastFieldRaises62) {
  FieldReader r;
  OpenFieldText(r, "only\r\n\r\n");
  EXPECT_EQ(ReadString(r), "only");
  try {
    ReadSingle(r);
    FAIL() << "no error";
  } catch (const GameError& e) {
    EXPECT_EQ(e.Number, errInputPastEnd);
    EXPECT_EQ(e.Description, "Input oltre la fine del file");
  }
}

TEST(FieldReader, MissingFileRaises53) {
  testfiles::UseFreshFolder();
  FieldReader r;
  EXPECT_EQ(ErrorNumberOf([&] { OpenFieldFile(r, "nowhere\\file.txt", 100); }), errFileNotFound);
  testfiles::WriteFile("here\\file.txt", "a,\"b\"\r\n");
  OpenFieldFile(r, "here\\file.txt", 100);
  // Splits a copy of the loaded bytes with another reader, so r itself has not moved and its first
  // field is still "a".
  EXPECT_EQ(AllFields(std::string(r.Data.begin(), r.Data.end())), (Fields{"a", "b"}));
  EXPECT_EQ(ReadString(r), "a");
}

// Each occurrence is replaced, in exactly this lower-case spelling. No separator is added, so the
// folder must bring its own trailing backslash.
TEST(FieldReader, PathSubstitution) {
  EXPECT_EQ(SubstitutePath("<path>wheel.bmp", "data\\models\\car\\"), "data\\models\\car\\wheel.bmp");
  EXPECT_EQ(SubstitutePath("<path>a<path>", "f\\"), "f\\af\\");
  EXPECT_EQ(SubstitutePath("<PATH>a.bmp", "f\\"), "<PATH>a.bmp");
  EXPECT_EQ(SubstitutePath("<path>a.bmp", ""), "a.bmp");
}

// A byte that is not valid UTF-8 is taken as Latin-1, so \xE0 shows as à, and a control character
// becomes a question mark. Of 100 characters the first 60 remain, followed by three dots.
TEST(FieldReader, ShownFieldIsPrintableAndShort) {
  EXPECT_EQ(ShownField("makeobj"), "makeobj");
  EXPECT_EQ(ShownField("città"), "città");
  EXPECT_EQ(ShownField("citt\xE0"), "città");  // Latin-1
  EXPECT_EQ(ShownField("a\x01z"), "a?z");
  EXPECT_EQ(ShownField(std::string(100, 'x')), std::string(60, 'x') + "...");
}

}  // namespace
}  // namespace torvane
