/*
 * Carries the error convention and the small conversions the other modules rely on. A failure
 * travels as a thrown GameError; ToGameError turns any standard exception into one, so the
 * reporting functions deal only with a number and a description. ShowTrappedError puts a failure
 * in a message box, while CountStepFault tallies the faults of repeated steps in stepFaults. The
 * number conversions raise the same kind of error, and Rnd, Randomize and SetRandomSeed share one
 * generator.
 */
#include "shell/Common.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <new>
#include <random>
#include "platform/Files.h"
#include "platform/Window.h"

namespace torvane {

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

// A GameError passes through unchanged. A length_error counts as out of memory because a container
// throws it when asked for an impossible size; an exception of no listed type becomes error 5.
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

void ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes) {
  int32_t number = 0;
  switch (ReadWholeFile(gamePath, bytes)) {
    case FileStatus::Read: return;
    case FileStatus::Missing: number = errFileNotFound; break;
    case FileStatus::Denied: number = errPermissionDenied; break;
    case FileStatus::Failed: number = errDeviceIO; break;
  }
  RaiseError(number, ErrorDescription(number) + ": " + ShownField(gamePath));
}

void ShowTrappedError(const GameError& e, const std::string& procName) {
  MessageBox(e.Description + " in " + procName, "Errore " + std::to_string(e.Number), iconError);
}

// Steps are matched by the text of their name, so two call sites using the same name share one
// count. Only the call that adds the entry writes to stderr, which keeps a step failing on every
// tick from flooding it.
void CountStepFault(const char* step, const std::exception& e) {
  for (StepFaults& f : stepFaults)
    if (f.Step == step) {
      ++f.Count;
      return;
    }
  stepFaults.push_back({step, 1});
  const GameError g = ToGameError(e);
  std::fprintf(stderr, "torvane: %s failed: %s (error %d); further failures of this step are only counted\n", step,
               g.Description.c_str(), int(g.Number));
}

int64_t StepFaultTotal() {
  int64_t total = 0;
  for (const StepFaults& f : stepFaults) total += f.Count;
  return total;
}

template <class T>
static T ConvertChecked(double v) {
  double r = RoundHalfEven(v);
  // The range is tested after rounding: for a byte, 255.4 becomes 255 and passes, while 255.5
  // becomes 256 and raises error 6. The negated form also catches NaN, which fails both
  // comparisons.
  if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
    RaiseError(errOverflow);
  return T(r);
}

int16_t CInt(double v) { return ConvertChecked<int16_t>(v); }
int32_t CLng(double v) { return ConvertChecked<int32_t>(v); }
uint8_t CByte(double v) { return ConvertChecked<uint8_t>(v); }

static std::mt19937& Generator() {
  // Until Randomize or SetRandomSeed runs, the fixed seed gives the same sequence in each run.
  static std::mt19937 generator(12345u);
  return generator;
}

// The low 8 bits are dropped because a float holds 24 significant bits; converting all 32 could
// round up to 1.
float Rnd() {
  // 24 random bits give every float in [0, 1) on a uniform grid, never 1.
  return float(Generator()() >> 8) * (1.0f / 16777216.0f);
}

void Randomize() {
  Generator().seed(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void SetRandomSeed(uint32_t seed) { Generator().seed(seed); }

// Yields one code per character: C3 A8 gives (3 << 6) | 0x28 = 0xE8, while a character above 0xFF
// becomes "?". A lead byte without enough bytes after it is kept as a code of its own.
std::vector<uint8_t> ToCharCodes(const std::string& utf8) {
  std::vector<uint8_t> codes;
  codes.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (uint8_t(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < utf8.size()) {
      cp = 0xFFFF;  // outside the single-byte set
      len = 3;
    } else if (c >= 0xF0 && i + 3 < utf8.size()) {
      cp = 0xFFFF;
      len = 4;
    }
    codes.push_back(cp <= 0xFF ? uint8_t(cp) : uint8_t('?'));
    i += len;
  }
  return codes;
}

std::string FromCharCode(int code) { return Utf8Char(code); }

// Length of the valid UTF-8 sequence of at least two bytes at text[i], 0 when there is none.
static size_t Utf8SequenceLength(const std::string& text, size_t i) {
  uint8_t c = uint8_t(text[i]);
  size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

std::string ShownField(const std::string& field) {
  constexpr size_t maxShown = 60;
  std::string out;
  size_t characters = 0;
  for (size_t i = 0; i < field.size(); ++characters) {
    // The limit counts characters, not bytes, and is tested only while text remains, so a field of
    // exactly 60 characters is shown whole.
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

}  // namespace torvane
