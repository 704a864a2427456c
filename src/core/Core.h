// The base every module uses: the error convention and the reports of faults, the guard that counts
// the faults of a step, rounding, the random generator, text codes.
// It includes nothing of the game, so any module may include it.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Error numbers the game raises or reports.
constexpr int32_t errOverflow = 6;
constexpr int32_t errOutOfMemory = 7;
constexpr int32_t errSubscript = 9;
constexpr int32_t errTypeMismatch = 13;
constexpr int32_t errFileNotFound = 53;
constexpr int32_t errDeviceIO = 57;
constexpr int32_t errInputPastEnd = 62;
constexpr int32_t errPermissionDenied = 70;
constexpr int32_t errBadFormat = 514;   // format errors of the text files, failed webcam start

// A trapped failure: shown as "Errore <Number>" with "<Description> in <procedure>".
struct GameError : std::runtime_error {
  int32_t Number;
  std::string Description;
  GameError(int32_t number, std::string description)
      : std::runtime_error(description), Number(number), Description(std::move(description)) {}
};

// The standard description of an error number (Italian, as the game shows it).
std::string ErrorDescription(int32_t number);
[[noreturn]] void RaiseError(int32_t number);
[[noreturn]] void RaiseError(int32_t number, const std::string& description);

// Turns any exception into the game's error record (bad_alloc -> 7, out_of_range -> 9, ...).
GameError ToGameError(const std::exception& e);
// The error with " (place)" added to its description; an empty place adds nothing.
GameError WithPlace(const GameError& e, const std::string& place);

// A failure that ended a procedure, kept for the shell to show: "<Description> in <Procedure>".
struct Fault {
  GameError Error;
  std::string Procedure;
};
// What went wrong during a call, in the order it happened; empty when all went well.
using Faults = std::vector<Fault>;
// Adds more after what faults holds: a loader passes on what the loaders it calls reported.
inline void Append(Faults& faults, Faults&& more) {
  for (Fault& f : more) faults.push_back(std::move(f));
}

// Runs body; a failure inside ends it and is added to faults under procName. A loader reports
// this way instead of showing a message, so that the caller decides what the user sees.
// Returns false when the body failed.
template <class Body>
bool Attempt(Faults& faults, std::string_view procName, Body&& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    faults.push_back({ToGameError(e), std::string(procName)});
  }
  return false;
}

// Faults of one step of a tick or of an event handler, counted by Guarded (in core.stepFaults).
struct StepFaults {
  std::string Step;
  int64_t Count = 0;
};

// A step of a tick or of an event handler, run so that a fault inside it cannot take the window
// down: the fault is counted for the step, the first one of each step is written to standard
// error with the step's name, and the caller goes on with its next step.
void CountStepFault(const Fault& fault);
int64_t StepFaultTotal();

template <class Body>
void Guarded(const char* step, Body&& body) {
  Faults faults;
  if (!Attempt(faults, step, body)) CountStepFault(faults.front());
}

// Float to integer conversions: nearest, halves to even; out of range raises error 6.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
int16_t CInt(double v);
int32_t CLng(double v);
uint8_t CByte(double v);
// A coordinate worked out in double, kept within the 32-bit float range (0 when not a number).
inline float SaturateToFloat(double v) {
  constexpr double largest = std::numeric_limits<float>::max();
  return std::isnan(v) ? 0.0f : float(std::fmin(std::fmax(v, -largest), largest));
}

// -1, 0 or +1 by the sign of v.
inline double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The game's one random generator: uniform in [0, 1), seeded from the clock at start-up; and the
// faults counted by Guarded.
struct CoreState {
  static constexpr uint32_t startSeed = 12345u;
  std::mt19937 Random{startSeed};
  std::vector<StepFaults> stepFaults;
};
inline CoreState core;
void Reset(CoreState& state);
float Rnd();
void Randomize();
void SetRandomSeed(uint32_t seed);  // tests

// Texts are UTF-8 in the source; the bitmap font and key presses use single-byte codes (Latin-1).
// The one decoder: a character outside Latin-1, and a byte that starts no valid sequence, give '?'.
std::vector<uint8_t> ToCharCodes(const std::string& utf8);
std::string FromCharCode(int code);
// A single-byte (Latin-1) character code as the UTF-8 that captions and texts hold.
std::string Utf8Char(int code);
// Characters of a UTF-8 text, and the byte at which its character `chars` starts (its length
// when it has no more).
int CharCount(const std::string& utf8);
size_t ByteOffset(const std::string& utf8, int chars);
// A text from a file (a name, a field) made safe to show in a message: valid UTF-8 kept, other
// bytes taken as Latin-1, control characters shown as "?", long texts cut.
std::string ShownField(const std::string& field);

// "A number" of the option texts and of the console: an optional sign, digits with at most one
// decimal point or comma, spaces around; false for anything else.
bool ParsePlainDecimal(const std::string& text, double& value);

}  // namespace torvane
