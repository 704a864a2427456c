// The race's sounds in the whole game on the headless backend: the countdown heard with its
// labels, and a race without any of its sound files.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "race/RealTrack.h"
#include "robustness/WholeGame.h"
#include "shell/HudScreen.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "sound/Effects.h"

namespace torvane::robust {

namespace {

// Every buffer handed to the device since the race started, in the order it plays them.
struct DeviceStream {
  static inline std::vector<int16_t> left;
  static inline intptr_t inFront = 0;

  static intptr_t Record(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    if (msg == MM_WOM_DONE && sound.waveOutHandle != -1) Append(int16_t(reinterpret_cast<WAVEHDR*>(lParam)->dwUser));
    return CallWindowProc(reinterpret_cast<WindowProc>(inFront), window, msg, wParam, lParam);
  }
  static void Append(int16_t buffer) {
    const uint8_t* p = sound.waveBuffers[size_t(buffer)].data();
    for (int k = 0; k < framesPerBuffer; ++k, p += 4) left.push_back(int16_t(uint16_t(p[0] | (p[1] << 8))));
  }
  // Listens behind the engine's window procedure; the race is started and its first four
  // buffers, queued at once, are taken.
  static void StartRace() {
    left.clear();
    inFront = sound.savedWindowProc;
    sound.savedWindowProc = reinterpret_cast<intptr_t>(&Record);
    headless::Click(menu.cSTART);
    for (int16_t b = 0; b < 4; ++b) Append(b);
  }
};

// Starts of the sounds in a stream that is otherwise silent, in milliseconds of the stream.
std::vector<double> Onsets(const std::vector<int16_t>& s) {
  std::vector<double> onsets;
  size_t quiet = 1000;
  for (size_t k = 0; k < s.size(); ++k) {
    if (std::abs(s[k]) > 300) {
      if (quiet >= 400) onsets.push_back(double(k) * 1000 / 11025);
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

}  // namespace

TEST(CountdownBeeps, AreHeardWithinOneBufferOfTheirLabels) {
  const fs::path copy = CopyOfData("countdown");
  std::ofstream(InCopy(copy, "data\\sounds\\engine_01.pcm"), std::ios::binary) << std::string(4096, '\x80');
  ASSERT_TRUE(StartGame(copy.string())) << MessageList();
  EXPECT_EQ(MessageList(), "(no message)");
  DeviceStream::StartRace();
  const std::vector<std::string> labels = {"3", "2", "1", "Via!"};
  std::vector<double> shown;
  for (int ms = 0; ms <= 4500; ++ms) {
    const Label& countdown = scene.labels.at(size_t(hud.hudCountdown));
    if (shown.size() < labels.size() && countdown.Visible && countdown.Text == labels[shown.size()]) shown.push_back(ms);
    headless::AdvanceTime(1);
  }
  ASSERT_EQ(shown.size(), labels.size());
  const std::vector<double> heard = Onsets(DeviceStream::left);
  ASSERT_GE(heard.size(), labels.size());
  for (size_t n = 0; n < labels.size(); ++n) {
    std::printf("\"%s\" shown at %.1f ms, its beep heard at %.1f ms\n", labels[n].c_str(), shown[n], heard[n]);
    EXPECT_NEAR(heard[n], shown[n], bufferMs) << labels[n];
  }
  fs::remove_all(copy);
}

TEST(MissingSounds, EachIsReportedOnceAndTheRaceIsDrivenToTheFinish) {
  const fs::path copy = CopyOfData("nosounds");
  // Half of them missing, the others damaged each its own way.
  const std::vector<std::string> damage = {"", "RIFF", "garbage", "truncated", "rate"};
  for (size_t e = 0; e < effectCount; ++e) {
    const fs::path file = InCopy(copy, std::string("data\\sounds\\") + effectFiles[e]);
    const std::string& harm = damage[e % damage.size()];
    if (e % 2 == 0) {
      fs::remove(file);
      continue;
    }
    std::string bytes;
    {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (harm == "RIFF") bytes = "RIFF";
    if (harm == "garbage") bytes = std::string(3000, '\x7f');
    if (harm == "truncated") bytes.resize(bytes.size() / 2);
    if (harm == "rate") bytes[24] = '\x44', bytes[25] = '\xAC';  // 44100 Hz
    if (harm.empty()) bytes.clear();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  ASSERT_TRUE(StartGame(copy.string())) << MessageList();
  ASSERT_EQ(headless::recorded.messages.size(), effectCount) << MessageList();
  for (size_t e = 0; e < effectCount; ++e) {
    const headless::ShownMessage& m = headless::recorded.messages[e];
    EXPECT_NE(m.Text.find(std::string("data\\sounds\\") + effectFiles[e]), std::string::npos) << m.Text;
    EXPECT_NE(m.Text.find(" in LoadEffectSounds"), std::string::npos) << m.Text;
    EXPECT_EQ(m.Icon, iconError);
  }
  std::printf("%s", MessageList().c_str());
  SetRandomSeed(7);
  settings.lapCount = 1;
  headless::Click(menu.cSTART);
  race.players.at(size_t(race.userPlayer)).Control = 1;  // on autopilot
  for (double t = 0; t < 240000 && !race.raceOver; t += 500) headless::AdvanceTime(500);
  headless::AdvanceTime(3000);
  EXPECT_TRUE(race.raceOver) << "the user's car finishes its lap";
  EXPECT_EQ(StepFaultTotal(), 0) << FaultList();
  EXPECT_EQ(headless::recorded.messages.size(), effectCount) << "nothing more is said during the race";
  EXPECT_TRUE(sound.voices.empty());
  fs::remove_all(copy);
}

// The game tick tells the sound what the followed car met in it, from the race's own records.
TEST(TickCues, CarryTheFollowedCarsContactsTyresGroundAndWater) {
  ASSERT_TRUE(test::LoadRealTrack(TORVANE_DATA_DIR));
  ASSERT_TRUE(LoadEffectSounds().empty());
  ASSERT_GT(race.grassCount, 0);
  ASSERT_GT(race.playerCount, 1);
  race.gameTime = 10000;
  race.cameraTarget = race.userPlayer;
  Player& user = race.players.at(size_t(race.userPlayer));
  Obj& car = scene.objects.at(size_t(user.CarObj));
  auto placeUser = [&](const Sfere& at, float speed) {
    car.X = at.X, car.Z = at.Z;
    user.Speed = speed;
  };

  placeUser(race.grassAreas[0], 2);
  ASSERT_TRUE(test::RaceTick());
  EXPECT_TRUE(sound.cues.OnGrass);
  EXPECT_FALSE(sound.cues.TyreMarks);
  EXPECT_GT(sound.loops[size_t(LoopKind::Rumble)].Target, 0);

  vehicles.keyLeft = vehicles.keyAccelerate = true;
  placeUser(race.checkpoints[0], 4);
  ASSERT_TRUE(test::RaceTick());
  EXPECT_FALSE(sound.cues.OnGrass);
  EXPECT_TRUE(sound.cues.TyreMarks) << "steering at speed lays marks";
  EXPECT_GT(sound.loops[size_t(LoopKind::Squeal)].Target, 0);
  vehicles.keyLeft = vehicles.keyAccelerate = false;

  if (race.waterCount > 0) {
    placeUser(race.waterAreas[0], 2);
    ASSERT_TRUE(test::RaceTick());
    EXPECT_TRUE(sound.cues.InWater);
  }

  // Another car driven into the user's: the damage the contact added is the impact heard.
  Player& other = race.players.at(size_t(race.userPlayer == 0 ? 1 : 0));
  Obj& otherCar = scene.objects.at(size_t(other.CarObj));
  placeUser(race.checkpoints[0], 0);
  otherCar.X = car.X, otherCar.Z = car.Z + 1, otherCar.Yaw = car.Yaw + 0.8f;  // met at an angle
  other.Speed = 4;
  const float before = user.Damage;
  ASSERT_TRUE(test::RaceTick());
  EXPECT_GT(user.Damage, before + impactThreshold);
  EXPECT_FLOAT_EQ(sound.cues.ImpactDamage, user.Damage - before) << "on the road, all of it from the contact";
  ASSERT_FALSE(sound.voices.empty());
  EXPECT_EQ(sound.voices.back().Sound, user.Damage - before >= hardImpactDamage ? Effect::Crash : Effect::Bump);
}

}  // namespace torvane::robust
