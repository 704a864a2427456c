// The race's sound effects over the engine: what reaches the wave device, at which level, with
// which edges, and what the game tick's cues start.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/Window.h"
#include "shell/Apply.h"
#include "shell/Form1.h"
#include "shell/Settings.h"
#include "shell/Windows.h"
#include "sound/Effects.h"
#include "sound/SoundState.h"
#include "sound/waveOut_Module.h"

using namespace torvane;

namespace {

// The generated effects, read once and given back to every test's clean sound state.
const std::array<std::vector<int16_t>, effectCount>& GeneratedSounds() {
  // Filled on the first call and kept for the whole run, so the files are read once. The base
  // folder has to be set before the loader looks for them. faults.front() is evaluated only if the
  // check fails, hence not on an empty list.
  static const auto loaded = [] {
    SetBaseFolder(TORVANE_DATA_DIR);
    const Faults faults = LoadEffectSounds();
    EXPECT_TRUE(faults.empty()) << faults.front().Error.Description;
    return sound.effectSounds;
  }();
  return loaded;
}

const std::vector<int16_t>& SoundOf(Effect e) { return GeneratedSounds()[size_t(e)]; }

// A clean sound state with the generated effects and a silent engine, so that the device gets
// the effects alone.
void SilentEngineWithEffects() {
  // Fetched before the Reset, because the first call loads through `sound` itself and would
  // otherwise leave its traces in the state meant to be clean.
  const auto sounds = GeneratedSounds();
  Reset(sound);
  sound.effectSounds = sounds;
  // All samples are zero, so the engine adds nothing at whatever amplitude. The length of 1024
  // matches the positions 0 to 1023 that the engine steps through.
  sound.engineSample.assign(1024, 0);
  sound.enginePitch = 1;
}

int16_t FrameSample(int16_t buffer, int frame) {
  // A frame takes 4 bytes, two channels of 16 bits with the low byte first; the first two bytes
  // are the left channel.
  const uint8_t* p = sound.waveBuffers[size_t(buffer)].data() + frame * 4;
  // Joined as an unsigned value and then turned signed, so the bytes FF FF give -1.
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// `count` buffers filled one after another, before each the given tick (the left channel).
template <class Tick>
std::vector<int16_t> Fill(int count, Tick tick) {
  // The tick runs before its buffer is filled, so a cue can be heard in that same buffer. The four
  // device buffers are used in turn, and each is read out before it comes round again.
  std::vector<int16_t> out;
  for (int n = 0; n < count; ++n) {
    tick();
    FillEngineBuffer(int16_t(n % 4));
    for (int k = 0; k < framesPerBuffer; ++k) out.push_back(FrameSample(int16_t(n % 4), k));
  }
  return out;
}
std::vector<int16_t> Fill(int count) {
  return Fill(count, [] {});
}

int16_t Expected(float gain, int16_t sample) {
  // The product loses its fraction towards zero and is then limited to 16 bits: 0.5 x -3 = -1.5
  // gives -1. The checks for equality depend on the mixer doing the same.
  return int16_t(std::clamp<long>(long(gain * float(sample)), -32768, 32767));
}

double Rms(const std::vector<int16_t>& v) {
  double sum = 0;
  for (int16_t s : v) sum += double(s) * s;
  // An empty list gives 0 instead of a division by zero.
  return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

// A tick with no cause for a sound: car 0 followed, in motion, in a race of 5 laps. Tests change
// just the field they are about.
RaceCues Moving(float speed = 3) {
  RaceCues c;
  c.Followed = 0;
  c.Speed = speed;
  c.LapCount = 5;
  return c;
}

}  // namespace

// The engine stream as the engine's own rule makes it, written out here independently.
struct ReferenceEngine {
  // Carried from one Buffer call to the next, so the reference must be asked once for each buffer
  // of the real stream, even where the result is thrown away.
  float pos = 0;
  std::vector<int16_t> Buffer(const std::vector<int16_t>& sample, float pitch, int32_t amplitude) {
    std::vector<int16_t> out;
    for (int k = 0; k < framesPerBuffer; ++k) {
      // The position is rounded to the nearest sample: at a pitch of 0.37 the positions 0, 0.37
      // and 0.74 read samples 0, 0 and 1.
      const long v = long(sample[size_t(std::nearbyint(pos))]) * amplitude;
      out.push_back(int16_t(std::clamp<long>(v, -32768, 32767)));
      pos += pitch;
      // Starts again at exactly 0 and drops the remainder. A position up to 1023 rounds to 1023 at
      // most, the last of the 1024 samples.
      if (pos > 1023) pos = 0;
    }
    return out;
  }
};

// The device ring with the engine and the effects loaded: what the device is handed, buffer by buffer.
class EffectsRing : public ::testing::Test {
 protected:
  // Static because the window procedure below is a plain function without an object; SetUp empties
  // it for each test.
  static inline std::vector<std::vector<int16_t>> handed;

  static intptr_t Behind(int16_t, uint32_t msg, intptr_t, intptr_t lParam) {
    if (msg == MM_WOM_DONE) {
      // The header carries its buffer's index in dwUser. The samples are copied out at once, as
      // the ring uses the buffer again.
      const int16_t b = int16_t(reinterpret_cast<WAVEHDR*>(lParam)->dwUser);
      std::vector<int16_t> left;
      for (int k = 0; k < framesPerBuffer; ++k) left.push_back(FrameSample(b, k));
      handed.push_back(left);
    }
    return 0;
  }

  void SetUp() override {
    SilentEngineWithEffects();
    Reset(platform);
    handed.clear();
    shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
    SetWindowProc(shell.Form1, Behind);
    // EngineWindowProc is put in front and the procedure it replaces is saved, so the messages it
    // passes on reach Behind.
    sound.savedWindowProc = reinterpret_cast<intptr_t>(SetWindowProc(shell.Form1, EngineWindowProc));
    sound.engineSample.resize(1024);
    // Gives values from -128 to 127; k = 7 gives 259 % 256 - 128 = -125. Neighbours differ, so a
    // stream shifted by a sample is noticed, and 128 x 140 = 17920 stays clear of the 16-bit
    // limit.
    for (size_t k = 0; k < 1024; ++k) sound.engineSample[k] = int16_t(int(k * 37 % 256) - 128);
    sound.enginePitch = 0.37f;
    sound.engineAmplitude = 140;
    WaveOutOpen(shell.Form1);
    WaveOutPrepareHeader();
    WaveOutWrite();
  }
  void TearDown() override {
    // The reverse of the opening: the reset makes the device give back its queued buffers, since
    // headers still in the queue cannot be unprepared.
    WaveOutReset();
    WaveOutUnprepareHeader();
    WaveOutClose();
  }
};

TEST_F(EffectsRing, WithNoEffectDueTheDeviceGetsTheEngineSamplesExactly) {
  ReferenceEngine engine;
  auto expectEngine = [&](size_t from, size_t to, const char* when) {
    for (size_t n = from; n < to; ++n) EXPECT_EQ(handed[n], engine.Buffer(sound.engineSample, 0.37f, 140)) << when << n;
  };
  // The extra half millisecond puts the clock clearly past the tenth buffer and well before the
  // eleventh, so exactly ten are expected.
  headless::AdvanceTime(10 * bufferMs + 0.5);
  ASSERT_EQ(handed.size(), 10u);
  expectEngine(0, 10, "nothing due, buffer ");

  // An impact is mixed over the engine while it lasts; afterwards the engine is alone again.
  HearRace([] { RaceCues c = Moving(); c.ImpactDamage = 1.0f; return c; }());
  // The division drops a remainder, so one more buffer is added to cover the tail of the sound.
  const size_t impactBuffers = SoundOf(Effect::Crash).size() / framesPerBuffer + 1;
  headless::AdvanceTime(double(impactBuffers + 10) * bufferMs);
  ASSERT_GE(handed.size(), 20 + impactBuffers);
  // This comparison also moves the reference on by one buffer, which is why the next loop starts
  // at 11.
  EXPECT_NE(handed[10], engine.Buffer(sound.engineSample, 0.37f, 140)) << "the impact is heard in the next buffer";
  // Keeps the reference in step while the impact sounds: these results are discarded, and the next
  // one belongs to buffer 10 + impactBuffers. If the impact had held up or moved the engine, the
  // check after it would fail.
  for (size_t n = 11; n < 10 + impactBuffers; ++n) engine.Buffer(sound.engineSample, 0.37f, 140);
  expectEngine(10 + impactBuffers, 20 + impactBuffers, "after the impact, buffer ");
  EXPECT_TRUE(sound.voices.empty());
}

TEST(Impacts, PlayAtTheLevelOfTheDamageAndHarderIsLouder) {
  struct Case {
    float damage;
    Effect heard;
  };
  // Ordered from the softest to the hardest, because `quieter` carries each loudness over to the
  // next case.
  const std::vector<Case> cases = {{0.02f, Effect::Bump}, {0.1f, Effect::Bump}, {0.4f, Effect::Bump},
                                   {0.6f, Effect::Crash}, {1.2f, Effect::Crash}, {3.0f, Effect::Crash}};
  double quieter = 0;
  for (const Case& c : cases) {
    SilentEngineWithEffects();
    HearRace([&] { RaceCues cue = Moving(); cue.ImpactDamage = c.damage; return cue; }());
    const std::vector<int16_t> out = Fill(int(SoundOf(c.heard).size() / framesPerBuffer) + 2);
    const float gain = ImpactGain(c.damage);
    if (c.damage < impactThreshold) {
      EXPECT_EQ(gain, 0);
      EXPECT_EQ(Rms(out), 0) << "rubbing below the threshold is not heard";
      continue;
    }
    // The first two buffers are compared sample by sample, which settles both the choice of sound
    // and its gain.
    for (size_t k = 0; k < 2 * framesPerBuffer; ++k)
      ASSERT_EQ(out[k], Expected(gain, SoundOf(c.heard)[k])) << "damage " << c.damage << " frame " << k;
    // Loudness as heard: the first 200 ms, where the blow is.
    const double loudness = Rms({out.begin(), out.begin() + 2205});
    EXPECT_GT(loudness, quieter) << "damage " << c.damage << " is louder than the softer one";
    quieter = loudness;
  }
  EXPECT_EQ(ImpactGain(3.0f), 1.0f);
  // A damage that is not a number must give silence, not a gain that would spoil the mix.
  EXPECT_EQ(ImpactGain(std::nanf("")), 0.0f);
}

TEST(Loops, FadeInAndOutWithTheirCauseWithoutClicksAndAreNeverRestarted) {
  struct Case {
    const char* name;
    Effect loop;
    float gain;
    void (*cause)(RaceCues&);
  };
  const std::vector<Case> cases = {
      {"squeal", Effect::Squeal, 0.45f, [](RaceCues& c) { c.TyreMarks = true; }},
      {"rumble", Effect::Rumble, 0.5f, [](RaceCues& c) { c.OnGrass = true; }},
  };
  // 0.1 s at 11025 samples a second, cut to 1102 frames.
  const int fade = int(0.1 * 11025);
  for (const Case& c : cases) {
    SilentEngineWithEffects();
    const std::vector<int16_t>& s = SoundOf(c.loop);
    int maxStep = 0, peak = 0;
    for (size_t k = 0; k + 1 < s.size(); ++k) maxStep = std::max(maxStep, std::abs(s[k + 1] - s[k]));
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    // The largest step allowed between two samples: the sound's own steepest step at full gain,
    // plus the change of gain in one frame on the highest peak, plus 1 for rounding. A larger jump
    // would be a click.
    const double bound = c.gain * maxStep + c.gain * peak / fade + 1;

    RaceCues on = Moving();
    c.cause(on);
    // The same cue is given before each of the 30 buffers. After the fade, sample k must equal s[k
    // % size], which would fail if a repeated cue restarted the loop.
    const std::vector<int16_t> held = Fill(30, [&] { HearRace(on); });  // 1.4 s: past the loop's seam
    const std::vector<int16_t> after = Fill(8, [&] { HearRace(Moving()); });
    EXPECT_LE(std::abs(held[0]), c.gain * peak / fade + 1) << c.name << " starts from silence";
    for (size_t k = 0; k + 1 < held.size(); ++k) {
      if (k < size_t(fade)) {
        ASSERT_LE(std::abs(held[k + 1] - held[k]), bound) << c.name << " fade-in frame " << k;
      } else {
        ASSERT_EQ(held[k], Expected(c.gain, s[k % s.size()])) << c.name << " frame " << k;
      }
    }
    // Begins with the last sample of the held part, so the step from one list to the other is
    // checked too.
    int16_t last = held.back();
    for (size_t k = 0; k < after.size(); ++k) {
      ASSERT_LE(std::abs(after[k] - last), bound) << c.name << " fade-out frame " << k;
      last = after[k];
    }
    // Thirty buffers last 1.4 s, about 47 ms each, so the 100 ms fade ends within the third of
    // these eight and the last three must be pure silence.
    EXPECT_TRUE(std::all_of(after.end() - 3 * framesPerBuffer, after.end(), [](int16_t v) { return v == 0; }))
        << c.name << " has stopped";
  }
}

TEST(Loops, RumbleFollowsTheSpeedAndNeitherPlaysAtRest) {
  SilentEngineWithEffects();
  // Half of the speed at which the rumble is full, so the target is half of 0.5. The default of 3
  // in Moving lies above that speed.
  RaceCues slow = Moving(1.25f);
  slow.OnGrass = true;
  HearRace(slow);
  EXPECT_FLOAT_EQ(sound.loops[size_t(LoopKind::Rumble)].Target, 0.25f);  // half of full at half the speed
  RaceCues still = Moving(0);
  still.OnGrass = still.TyreMarks = true;
  HearRace(still);
  // The second tick brings no change against the first, and the targets must still be 0.
  HearRace(still);
  EXPECT_EQ(sound.loops[size_t(LoopKind::Rumble)].Target, 0);
  EXPECT_EQ(sound.loops[size_t(LoopKind::Squeal)].Target, 0);
}

TEST(RaceCues, StartTheirSoundsOnTheirEdgesOnly) {
  struct Case {
    const char* name;
    void (*before)(RaceCues&);
    void (*now)(RaceCues&);
    std::vector<Effect> started;
  };
  // With 5 laps, the fourth completed lap begins the last one and the fifth finishes. In "another
  // car followed" the count rises from 1 to 2, but it belongs to a different car, so nothing may
  // sound.
  const std::vector<Case> cases = {
      {"water entered", [](RaceCues&) {}, [](RaceCues& c) { c.InWater = true; }, {Effect::Splash}},
      {"still in water", [](RaceCues& c) { c.InWater = true; }, [](RaceCues& c) { c.InWater = true; }, {}},
      {"water at rest", [](RaceCues&) {}, [](RaceCues& c) { c.InWater = true, c.Speed = 0; }, {}},
      {"first lap", [](RaceCues&) {}, [](RaceCues& c) { c.Laps = 1; }, {Effect::Lap}},
      {"last lap begins", [](RaceCues& c) { c.Laps = 3; }, [](RaceCues& c) { c.Laps = 4; }, {Effect::LastLap}},
      {"user finishes", [](RaceCues& c) { c.Laps = 4; },
       [](RaceCues& c) { c.Laps = 5, c.UserFinished = true; }, {Effect::Finish}},
      {"laps after the finish", [](RaceCues& c) { c.Laps = 5, c.UserFinished = true; },
       [](RaceCues& c) { c.Laps = 6, c.UserFinished = true; }, {}},
      {"another car followed", [](RaceCues& c) { c.Laps = 1; }, [](RaceCues& c) { c.Laps = 2, c.Followed = 3; }, {}},
      {"hard impact", [](RaceCues&) {}, [](RaceCues& c) { c.ImpactDamage = 0.9f; }, {Effect::Crash}},
  };
  for (const Case& c : cases) {
    SilentEngineWithEffects();
    RaceCues before = Moving(), now = Moving();
    c.before(before);
    c.now(now);
    now.GameTime = before.GameTime + 25;
    // The first call gives HearRace a previous tick to compare with. Whatever it starts, such as
    // the splash in "still in water", is cleared so that the sounds of the second tick are counted
    // alone.
    HearRace(before);
    sound.voices.clear();
    HearRace(now);
    std::vector<Effect> started;
    for (const Voice& v : sound.voices) started.push_back(v.Sound);
    EXPECT_EQ(started, c.started) << c.name;
  }
}

TEST(RaceCues, ContactsTickAfterTickAreOneImpactUnlessClearlyHarder) {
  SilentEngineWithEffects();
  // Six ticks 25 ms apart: the first 0.2 starts a bump, 0.25 is not hard enough to start another,
  // 1.2 starts a crash, and the 0.2 after it adds nothing. That makes two voices.
  const float damages[] = {0.2f, 0.2f, 0.25f, 0.2f, 1.2f, 0.2f};
  for (int t = 0; t < 6; ++t) {
    RaceCues c = Moving();
    c.GameTime = 3000 + 25 * t;
    c.ImpactDamage = damages[t];
    HearRace(c);
  }
  ASSERT_EQ(sound.voices.size(), 2u);
  EXPECT_EQ(sound.voices[0].Sound, Effect::Bump);
  EXPECT_EQ(sound.voices[1].Sound, Effect::Crash);
  RaceCues later = Moving();
  // The last contact was at 3125 ms, so this one at 3425 ms comes after a gap of 300 ms. No buffer
  // is filled in between, so the two earlier voices are still listed and the count becomes 3.
  later.GameTime = 3000 + 25 * 5 + 300;
  later.ImpactDamage = 0.2f;
  HearRace(later);
  EXPECT_EQ(sound.voices.size(), 3u) << "a new contact after the gap is heard again";
}

TEST(EffectsVolume, TheLowestScalesTheEffectsByTheEngineFractionAndMusicOffKeepsThem) {
  auto impactAt = [](float volume, bool music) {
    SilentEngineWithEffects();
    // Set after the clean state is made and before ApplyAudioSettings, which carries the volume
    // into `sound`; a later Reset would lose it again.
    settings.effectsVolume = volume;
    settings.musicEnabled = music;
    ApplyAudioSettings();
    HearRace([] { RaceCues c = Moving(); c.ImpactDamage = 2.0f; return c; }());
    return std::make_pair(Rms(Fill(8)), sound.engineVolumeFactor);
  };
  const auto [full, fullFactor] = impactAt(1.0f, true);
  const auto [lowest, lowestFactor] = impactAt(0.2f, true);
  const auto [lowestNoMusic, factorNoMusic] = impactAt(0.2f, false);
  EXPECT_EQ(fullFactor, 25);
  EXPECT_EQ(lowestFactor, 5);
  const double engineFraction = double(lowestFactor) / fullFactor;  // the engine's amplitude is (|v| + 5) x factor
  // 5 / 25 = 0.2, and the effects must shrink by the same share. The small tolerance covers the
  // fractions lost when samples become whole numbers.
  EXPECT_NEAR(lowest / full, engineFraction, 0.002);
  EXPECT_DOUBLE_EQ(lowestNoMusic, lowest);
  EXPECT_EQ(factorNoMusic, 5);
}

TEST(DecodeWave, ReadsItsSamplesAndSaysWhatIsWrong) {
  auto wave = [](uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataSize,
                 std::vector<int16_t> samples) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
      // Writes the low byte first, as RIFF files store their numbers.
      for (int k = 0; k < bytes; ++k) b.push_back(uint8_t(v >> (8 * k)));
    };
    auto tag = [&](const char* t) {
      for (int k = 0; k < 4; ++k) b.push_back(uint8_t(t[k]));
    };
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("LIST");  // a chunk of another kind is passed over
    // The size is odd on purpose: three bytes of content are followed by a padding byte, so put
    // writes 1, 2, 3, 0. A reader that skips 3 bytes instead of 4 would miss the next tag.
    put(3, 4);
    put(0x00030201, 4);
    tag("fmt ");
    put(16, 4);
    put(format, 2), put(channels, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(bits, 2);
    tag("data");
    put(dataSize, 4);
    for (int16_t s : samples) put(uint16_t(s), 2);
    return b;
  };
  EXPECT_EQ(DecodeWave(wave(1, 1, 11025, 16, 6, {-32768, 5, 32767})), (std::vector<int16_t>{-32768, 5, 32767}));
  struct Bad {
    std::vector<uint8_t> bytes;
    const char* says;
  };
  std::vector<uint8_t> cutHeader = wave(1, 1, 11025, 16, 4, {1, 2});
  // The RIFF header and the LIST chunk take 12 bytes each and the head of "fmt " 8 more, so a cut
  // at 40 leaves 8 of its 16 bytes.
  cutHeader.resize(40);
  // The four format cases each change one field of a good header: format, channels, rate or bits.
  // The size of 4000000000 is far more than the bytes present and must be refused without being
  // read.
  const std::vector<Bad> cases = {
      {{}, "manca l'intestazione RIFF WAVE"},
      {std::vector<uint8_t>(200, 0x41), "manca l'intestazione RIFF WAVE"},
      {wave(3, 1, 11025, 16, 4, {1, 2}), "non è PCM mono a 16 bit e 11025 Hz"},
      {wave(1, 2, 11025, 16, 4, {1, 2}), "non è PCM mono a 16 bit e 11025 Hz"},
      {wave(1, 1, 44100, 16, 4, {1, 2}), "non è PCM mono a 16 bit e 11025 Hz"},
      {wave(1, 1, 11025, 8, 4, {1, 2}), "non è PCM mono a 16 bit e 11025 Hz"},
      {wave(1, 1, 11025, 16, 4000000000u, {1, 2}), "dati troncati"},
      {wave(1, 1, 11025, 16, 0, {}), "nessun campione"},
      {cutHeader, "blocco troncato"},
  };
  for (const Bad& c : cases) {
    try {
      DecodeWave(c.bytes);
      // Reached only if DecodeWave did not throw; the failure is noted and the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const GameError& e) {
      EXPECT_EQ(e.Number, errBadFormat);
      EXPECT_EQ(e.Description, c.says);
    }
  }
}
