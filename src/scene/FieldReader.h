// The one reader of the game's text files (models, map script, target lists, player files):
// a sequence of fields, one per value asked for.
//
// - Fields are separated by a comma or a line break (CR LF, LF or a lone CR). Spaces, tabs and
//   blank lines before a field are skipped, so a line break after a comma does not make an empty
//   field; two commas in a row do.
// - A field in double quotes ends at the closing quote and may hold commas and line breaks;
//   anything between the closing quote and the separator is ignored.
// - An unquoted field runs to the next comma or line break; the spaces and tabs before that
//   separator do not belong to it (they are trimmed).
// - Numbers use "." as the decimal point whatever the process locale. A field that does not
//   start with a number reads as 0; the number is the longest leading part that is one
//   ("12abc" reads 12). Integers are rounded half to even into the width asked for; a value
//   that does not fit raises error 6.
// - Asking for a field when none is left raises error 62.
// - An error while a file is read names the file and the line of the field read last.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/Core.h"

namespace torvane {

struct FieldReader {
  std::vector<uint8_t> Data;
  size_t Pos = 0;
  std::string Path;       // the file being read; empty for text held in memory
  size_t FieldStart = 0;  // where the field read last begins
  int64_t FirstLine = 1;  // the line of the file Data starts on (one line read on its own)
};

// Reads the whole file; error 53 when it is missing, 70 when it may not be read, 514 when it
// holds more than maxBytes (one of the limits of platform/Files.h).
void OpenFieldFile(FieldReader& reader, const std::string& gamePath, uint64_t maxBytes);
// Text held in memory, for callers that already have it.
void OpenFieldText(FieldReader& reader, const std::string& text);
// True while another field follows (only blanks and line breaks are left otherwise).
bool MoreFields(FieldReader& reader);
// Each line of the reader's text as a reader of its own, with the file's name and the line's
// number for its messages: each(line).
template <class Each>
void ForEachLine(const FieldReader& text, Each&& each) {
  const auto& d = text.Data;
  size_t start = text.Pos;
  for (int64_t number = 1;; ++number) {
    size_t end = start;
    while (end < d.size() && d[end] != '\r' && d[end] != '\n') ++end;
    FieldReader line;
    line.Data.assign(d.begin() + std::ptrdiff_t(start), d.begin() + std::ptrdiff_t(end));
    line.Path = text.Path;
    line.FirstLine = number;
    each(line);
    if (end == d.size()) return;
    start = end + (d[end] == '\r' && end + 1 < d.size() && d[end + 1] == '\n' ? 2 : 1);
  }
}

std::string ReadString(FieldReader& reader);
double ReadNumber(FieldReader& reader);  // error 6 beyond the range of a double
// Error 6 beyond the range of the type; with a name, its description names the field, its text and
// the range ("Overflow: numero di mesh 40000 (da -32768 a 32767)").
float ReadSingle(FieldReader& reader, const char* name = nullptr);
int16_t ReadInt16(FieldReader& reader, const char* name = nullptr);
int32_t ReadInt32(FieldReader& reader, const char* name = nullptr);
uint8_t ReadByte(FieldReader& reader, const char* name = nullptr);

// The number a field's text starts with: blanks, a sign, digits with a point, an exponent; 0 when
// it starts with none, error 6 when too large. ReadNumber reads fields so.
double LeadingNumber(const std::string& field);
// True when the whole field is one decimal number ("-12.5e3"), nothing before or after it.
bool IsDecimalNumber(const std::string& field);

// "file, riga N" for the field read last; empty for text held in memory.
std::string FieldPlace(const FieldReader& reader);
// The error with the reader's place added to its description.
GameError AtFieldPlace(const FieldReader& reader, const GameError& error);
// Runs body, which reads from reader; an error inside it leaves with the reader's place.
template <class Body>
void WithFieldPlace(const FieldReader& reader, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    throw AtFieldPlace(reader, ToGameError(e));
  }
}

// Every "<path>" in field replaced by folder.
std::string SubstitutePath(const std::string& field, const std::string& folder);

}  // namespace torvane
