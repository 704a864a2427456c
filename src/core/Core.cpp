/*
 * Implements the error records, checked rounding, random numbers and text conversions that the
 * other modules build on. Failures travel as GameError: RaiseError creates one from a number, and
 * ToGameError maps standard exceptions to the same form, so that a caller handles a single kind.
 * The random generator and the fault counts live in the shared core object, which Reset returns to
 * its starting state. The text functions work on UTF-8 bytes and tolerate malformed input instead
 * of throwing.
 */
#include "core/Core.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <new>

namespace torvane {

// Numbers without a case of their own, errBadFormat among them, get the general text; the other
// RaiseError lets the caller give a more exact one.
std::string ErrorDescription(int32_t number) {
  switch (number) {
    case errOverflow: return "Overflow";
    case errOutOfMemory: return "Memoria insufficiente";
    case errSubscript: return "Indice non compreso nell'intervallo";
    case errTypeMismatch: return "Tipo non corrispondente";
    case errFileNotFound: return "Impossibile trovare il file";
    case errDeviceIO: return "Errore di I/O della periferica";
    case errInputPastEnd: return "Input oltre la fine del file";
    case errPermissionDenied: return "Permesso negato";
    default: return "Errore definito dall'applicazione o dall'oggetto";
  }
}

void RaiseError(int32_t number) { throw GameError(number, ErrorDescription(number)); }
void RaiseError(int32_t number, const std::string& description) { throw GameError(number, description); }

// A GameError passes through with its own number and text. A length_error, thrown when a string or
// vector is asked to grow past its maximum size, counts as lack of memory; what matches no test
// becomes error 5.
GameError ToGameError(const std::exception& e) {
  if (auto* g = dynamic_cast<const GameError*>(&e)) return *g;
  if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
    return GameError(errOutOfMemory, ErrorDescription(errOutOfMemory));
  if (dynamic_cast<const std::out_of_range*>(&e)) return GameError(errSubscript, ErrorDescription(errSubscript));
  if (dynamic_cast<const std::overflow_error*>(&e)) return GameError(errOverflow, ErrorDescription(errOverflow));
  return GameError(5, "Chiamata di routine o argomento non validi");
}

GameError WithPlace(const GameError& e, const std::string& place) {
  return place.empty() ? e : GameError(e.Number, e.Description + " (" + place + ")");
}

template <class T>
static T ConvertChecked(double v) {
  // Rounding comes before the range check: for int16_t 32767.4 becomes 32767 and fits, while
  // 32767.5 becomes 32768 and overflows.
  double r = RoundHalfEven(v);
  // The negated test also catches a value that is not a number, for which both comparisons are
  // false.
  if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
    RaiseError(errOverflow);
  return T(r);
}

int16_t CInt(double v) { return ConvertChecked<int16_t>(v); }
int32_t CLng(double v) { return ConvertChecked<int32_t>(v); }
uint8_t CByte(double v) { return ConvertChecked<uint8_t>(v); }

// After this Rnd repeats the same sequence until Randomize or SetRandomSeed is called.
void Reset(CoreState& state) {
  state.Random.seed(CoreState::startSeed);
  state.stepFaults.clear();
}

// Steps are told apart by the text of Procedure. A step that fails on every tick writes one line
// to standard error, and from then on only its count grows.
void CountStepFault(const Fault& fault) {
  for (StepFaults& f : core.stepFaults)
    if (f.Step == fault.Procedure) {
      ++f.Count;
      return;
    }
  core.stepFaults.push_back({fault.Procedure, 1});
  std::fprintf(stderr, "torvane: %s failed: %s (error %d); further failures of this step are only counted\n",
               fault.Procedure.c_str(), fault.Error.Description.c_str(), int(fault.Error.Number));
}

int64_t StepFaultTotal() {
  int64_t total = 0;
  for (const StepFaults& f : core.stepFaults) total += f.Count;
  return total;
}

// The shift keeps the upper 24 of the generator's 32 bits, as many as a float holds exactly; with
// all 32 the largest values would round up to 1.
float Rnd() {
  // 24 random bits give every float in [0, 1) on a uniform grid, never 1.
  return float(core.Random() >> 8) * (1.0f / 16777216.0f);
}

void Randomize() {
  core.Random.seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void SetRandomSeed(uint32_t seed) { core.Random.seed(seed); }

// Length of the valid UTF-8 sequence of at least two bytes at text[i], 0 when there is none.
static size_t Utf8SequenceLength(const std::string& text, size_t i) {
  uint8_t c = uint8_t(text[i]);
  // Lead bytes C0 and C1 are left out because they could only begin overlong forms, and those
  // above F4 because they lie beyond Unicode.
  size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  // A sequence cut off by the end of the text counts as none, so the loop below cannot read past
  // it.
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

std::vector<uint8_t> ToCharCodes(const std::string& utf8) {
  std::vector<uint8_t> codes;
  codes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t c = uint8_t(utf8[i]);
    const size_t length = c < 0x80 ? 1 : Utf8SequenceLength(utf8, i);
    if (length == 2) codes.push_back(uint8_t(((c & 0x1Fu) << 6) | (uint8_t(utf8[i + 1]) & 0x3Fu)));
    else codes.push_back(length == 1 ? c : uint8_t('?'));
    // A byte that starts no valid sequence is stepped over alone, so decoding resumes at the next
    // byte; a valid sequence is passed whole and yields one code.
    i += length == 0 ? 1 : length;
  }
  return codes;
}

// Only the low eight bits of code count. From 0x80 up they need two bytes: 0xE9 gives C3 A9.
std::string Utf8Char(int code) {
  uint32_t c = uint32_t(code) & 0xFF;
  std::string s;
  if (c < 0x80) {
    s.push_back(char(c));
  } else {
    s.push_back(char(0xC0 | (c >> 6)));
    s.push_back(char(0x80 | (c & 0x3F)));
  }
  return s;
}

// Counts the bytes that are not UTF-8 continuation bytes, since each character has one such byte.
int CharCount(const std::string& utf8) {
  int n = 0;
  for (char c : utf8)
    if ((uint8_t(c) & 0xC0) != 0x80) n++;
  return n;
}

size_t ByteOffset(const std::string& utf8, int chars) {
  size_t i = 0;
  for (int n = 0; i < utf8.size(); i++) {
    if ((uint8_t(utf8[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      n++;
    }
  }
  return utf8.size();
}


std::string FromCharCode(int code) { return Utf8Char(code); }

std::string ShownField(const std::string& field) {
  constexpr size_t maxShown = 60;
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < field.size(); ++characters) {
    // Tested before a character is added, so a text of exactly 60 characters is shown whole and
    // the dots appear only when a 61st exists.
    if (characters == maxShown) return out + "...";
    uint8_t c = uint8_t(field[i]);
    size_t length = c >= 0x80 ? Utf8SequenceLength(field, i) : 1;
    if (length > 1) {
      out.append(field, i, length);
      i += length;
      continue;
    }
    out += c < 0x20 || c == 0x7F ? std::string("?") : c >= 0x80 ? FromCharCode(c) : std::string(1, char(c));
    ++i;
  }
  return out;
}

// Leaves value untouched when it returns false. Spaces are allowed around the number but not after
// its sign: " -2,5 " gives -2.5, "- 2" is refused.
bool ParsePlainDecimal(const std::string& text, double& value) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  std::string s = text.substr(first, last - first + 1);
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.erase(0, 1);
  }
  int digits = 0, separators = 0;
  for (char& c : s) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' || c == ',') {
      c = '.';
      ++separators;
    } else {
      return false;
    }
  }
  // Catches a lone sign or separator and texts such as "1.000,5", which has two separators.
  if (digits == 0 || separators > 1) return false;
  double v = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error == std::errc::result_out_of_range) v = HUGE_VAL;
  else if (error != std::errc() || end != s.data() + s.size()) return false;
  value = negative ? -v : v;
  return true;
}

}  // namespace torvane
