/*
 * Cuts text held in memory into fields parted by commas or line breaks, and turns them into
 * strings or range-checked numbers. Opening a reader loads the bytes and resets it; after that
 * ReadString takes one field at a time, moving the shared cursor Pos past the field and its
 * separator. The numeric readers go through ReadString, so a field is consumed even when its
 * conversion then fails. FieldStart remembers where the latest field began, from which an error's
 * line is worked out.
 */
#include "scene/FieldReader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/Files.h"
#include "core/Core.h"

namespace torvane {

static bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }
static bool IsLineBreak(uint8_t c) { return c == '\r' || c == '\n'; }
static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the cursor moves: the mark stays in Data, so offsets still count from the first byte.
static void SkipByteOrderMark(FieldReader& reader) {
  const auto& d = reader.Data;
  if (d.size() >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) reader.Pos = 3;
}

void OpenFieldFile(FieldReader& reader, const std::string& gamePath, uint64_t maxBytes) {
  reader = FieldReader{};
  ReadGameFile(gamePath, reader.Data, maxBytes);
  reader.Path = gamePath;
  SkipByteOrderMark(reader);
}

// Path is not set here, and with an empty Path FieldPlace adds no place to errors.
void OpenFieldText(FieldReader& reader, const std::string& text) {
  reader = FieldReader{};
  reader.Data.assign(text.begin(), text.end());
  SkipByteOrderMark(reader);
}

// Line breaks are skipped along with blanks, so empty lines yield no field and a comma at a line's
// end adds none, while "a,,b" still gives an empty middle field.
static void SkipLeadingBlanks(FieldReader& reader) {
  while (reader.Pos < reader.Data.size() && (IsBlank(reader.Data[reader.Pos]) || IsLineBreak(reader.Data[reader.Pos])))
    ++reader.Pos;
}

bool MoreFields(FieldReader& reader) {
  SkipLeadingBlanks(reader);
  return reader.Pos < reader.Data.size();
}

// Consumes one separator: a comma, or CR LF, LF or CR.
static void ConsumeSeparator(FieldReader& reader) {
  const auto& d = reader.Data;
  if (reader.Pos >= d.size()) return;
  if (d[reader.Pos] == ',') {
    ++reader.Pos;
  } else if (d[reader.Pos] == '\r') {
    ++reader.Pos;
    if (reader.Pos < d.size() && d[reader.Pos] == '\n') ++reader.Pos;
  } else if (d[reader.Pos] == '\n') {
    ++reader.Pos;
  }
}

// Pos must be inside Data; callers test that first.
static bool AtSeparator(const FieldReader& reader) {
  uint8_t c = reader.Data[reader.Pos];
  return c == ',' || IsLineBreak(c);
}

static std::string ReadQuoted(FieldReader& reader) {
  const auto& d = reader.Data;
  // Steps over the opening quote. Commas and line breaks up to the next quote belong to the field,
  // and an unclosed quote runs to the end of the data.
  size_t start = ++reader.Pos;
  while (reader.Pos < d.size() && d[reader.Pos] != '"') ++reader.Pos;
  std::string field(d.begin() + start, d.begin() + reader.Pos);
  while (reader.Pos < d.size() && !AtSeparator(reader)) ++reader.Pos;  // closing quote and stray text
  return field;
}

static std::string ReadUnquoted(FieldReader& reader) {
  const auto& d = reader.Data;
  size_t start = reader.Pos;
  while (reader.Pos < d.size() && !AtSeparator(reader)) ++reader.Pos;
  size_t end = reader.Pos;
  while (end > start && IsBlank(d[end - 1])) --end;
  return std::string(d.begin() + start, d.begin() + end);
}

std::string ReadString(FieldReader& reader) {
  if (!MoreFields(reader)) RaiseError(errInputPastEnd);
  // Taken after the blanks are skipped, so that the line reported is the field's own and not that
  // of an empty line before it.
  reader.FieldStart = reader.Pos;
  std::string field = reader.Data[reader.Pos] == '"' ? ReadQuoted(reader) : ReadUnquoted(reader);
  ConsumeSeparator(reader);
  return field;
}

// Length of the leading decimal number of text from start ("-12.5e3"), 0 when there is none.
struct NumberShape {
  size_t Length = 0;
  int IntegerDigits = 0;  // significant digits before the point
  long Exponent = 0;
};

// For "-12.5e3" scanned from 1: Length 6, IntegerDigits 2, Exponent 3.
static NumberShape ScanNumber(const std::string& text, size_t start) {
  NumberShape shape;
  size_t i = start;
  bool digits = false;
  bool leading = true;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) {
    if (text[i] != '0') leading = false;
    if (!leading) ++shape.IntegerDigits;
  }
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i) digits = true;
  if (!digits) return shape;
  shape.Length = i - start;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only if it has a digit: "12e+" keeps Length 2.
    size_t j = i + 1;
    bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      // Further digits are still consumed once Exponent reaches 100000, but no longer added, so it
      // cannot overflow.
      for (; j < text.size() && IsDigit(text[j]); ++j)
        if (shape.Exponent < 100000) shape.Exponent = shape.Exponent * 10 + (text[j] - '0');
      if (negative) shape.Exponent = -shape.Exponent;
      shape.Length = j - start;
    }
  }
  return shape;
}

// Text after the number is ignored: "12abc" gives 12, and a field with no number gives 0.
double LeadingNumber(const std::string& field) {
  size_t start = 0;
  while (start < field.size() && IsBlank(uint8_t(field[start]))) ++start;
  bool negative = start < field.size() && field[start] == '-';
  // The sign is taken off here because from_chars rejects a leading plus.
  if (start < field.size() && (field[start] == '+' || field[start] == '-')) ++start;
  NumberShape shape = ScanNumber(field, start);
  if (shape.Length == 0) return 0;
  double value = 0;
  const char* first = field.data() + start;
  auto result = std::from_chars(first, first + shape.Length, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small alike; the decimal magnitude tells them apart:
    // 1e400 gives 1 + 400 and overflows, 1e-400 gives 1 - 400 and becomes zero.
    if (shape.IntegerDigits + shape.Exponent > 0) RaiseError(errOverflow);
    value = 0;  // too small to tell from zero
  }
  return negative ? -value : value;
}

// Stricter than LeadingNumber: the number must fill the whole field, so "12 " and a lone sign
// fail.
bool IsDecimalNumber(const std::string& field) {
  size_t start = field.empty() || (field[0] != '+' && field[0] != '-') ? 0 : 1;
  return start < field.size() && ScanNumber(field, start).Length == field.size() - start;
}

double ReadNumber(FieldReader& reader) { return LeadingNumber(ReadString(reader)); }

// The number of a field within lowest..highest (rounded half to even when whole), or error 6:
// plain "Overflow" for an unnamed field, else naming the field, its text and the range.
static double InRange(const std::string& field, const char* name, double lowest, double highest, bool whole,
                      const char* range) {
  // Stays infinite if LeadingNumber raises, which fails the finite upper bound, so the error is
  // raised below with the field's name.
  double v = HUGE_VAL;
  try {
    v = LeadingNumber(field);
  } catch (const GameError&) {  // beyond a double: out of range all the same
  }
  // Rounding comes before the range test: for a 16-bit field 32767.4 passes as 32767, but 32767.5
  // becomes 32768 and fails.
  if (whole) v = RoundHalfEven(v);
  if (v >= lowest && v <= highest) return v;
  if (!name) RaiseError(errOverflow);
  RaiseError(errOverflow, ErrorDescription(errOverflow) + ": " + name + " " + ShownField(field) + " (" + range + ")");
}

float ReadSingle(FieldReader& reader, const char* name) {
  return float(InRange(ReadString(reader), name, -double(FLT_MAX), double(FLT_MAX), false,
                       "oltre il limite di un numero a 32 bit"));
}
int16_t ReadInt16(FieldReader& reader, const char* name) {
  return int16_t(InRange(ReadString(reader), name, INT16_MIN, INT16_MAX, true, "da -32768 a 32767"));
}
int32_t ReadInt32(FieldReader& reader, const char* name) {
  return int32_t(InRange(ReadString(reader), name, INT32_MIN, INT32_MAX, true, "da -2147483648 a 2147483647"));
}
uint8_t ReadByte(FieldReader& reader, const char* name) {
  return uint8_t(InRange(ReadString(reader), name, 0, UINT8_MAX, true, "da 0 a 255"));
}

// Counts line breaks before FieldStart afresh on each call, so reading keeps no line counter. CR
// LF counts once, at its LF; a lone CR counts too.
std::string FieldPlace(const FieldReader& reader) {
  if (reader.Path.empty()) return "";
  const auto& d = reader.Data;
  int64_t line = reader.FirstLine;
  for (size_t i = 0; i < reader.FieldStart && i < d.size(); ++i)
    if (d[i] == '\n' || (d[i] == '\r' && (i + 1 >= d.size() || d[i + 1] != '\n'))) ++line;
  return ShownField(reader.Path) + ", riga " + std::to_string(line);
}

// The place is that of the field read last, so call this before reading another.
GameError AtFieldPlace(const FieldReader& reader, const GameError& error) { return WithPlace(error, FieldPlace(reader)); }

// The search resumes after each marker in field, never in the inserted folder, so a folder
// containing the marker is not expanded again.
std::string SubstitutePath(const std::string& field, const std::string& folder) {
  static const std::string marker = "<path>";
  std::string out;
  size_t from = 0;
  for (size_t at; (at = field.find(marker, from)) != std::string::npos; from = at + marker.size())
    out.append(field, from, at - from).append(folder);
  return out.append(field, from, std::string::npos);
}

}  // namespace torvane
