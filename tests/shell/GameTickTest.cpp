/*
 * Drives the steps of a game tick: fault guarding, ranking, webcam shake, engine sound, the cup
 * and the camera. Most tests write a situation into the global records, call one step and read the
 * result from the same records. Others run the whole GameTick or let headless time pass, where the
 * order of the steps or the pause matters. Except for the guard test, each begins with the game
 * already started by GameTest.
 */
#include <cmath>
#include <functional>
#include "GameFixture.h"
#include "render/Mod3D.h"
#include "shell/GameTick.h"
#include "shell/Settings.h"
#include "vehicles/modDinamica.h"
#include "shell/Faults.h"
#include "sound/SoundState.h"
#include "webcam/WebcamState.h"

namespace torvane::test {

// Places every car `distance` to the right of its next checkpoint with `passed` checkpoints behind it.
void PlaceCars(const std::vector<std::pair<int16_t, float>>& passedAndDistance) {
  // Pairs go to players in index order. Cars past the end of the list stay where they were, and a
  // list longer than the players throws from at().
  for (size_t i = 0; i < passedAndDistance.size(); ++i) {
    Player& p = race.players.at(i);
    // With one common next checkpoint, the distances given are directly comparable between cars.
    p.NextCheckpoint = 0;
    p.CheckpointsPassed = passedAndDistance[i].first;
    Obj& car = scene.objects.at(size_t(p.CarObj));
    car.X = race.checkpoints.at(0).X + passedAndDistance[i].second;
    // Sharing the checkpoint's Z makes the ground distance exactly the given offset. Y is left
    // alone.
    car.Z = race.checkpoints.at(0).Z;
  }
}

// A step that fails is counted, and its first failure is told on standard error with the step's
// name and what went wrong; the caller goes on.
TEST(GuardedStep, CountsEachStepAndTellsItsFirstFault) {
  // The fault list is global and would otherwise keep entries from earlier guarded steps, which
  // would also suppress the first message expected here.
  core.stepFaults.clear();
  ::testing::internal::CaptureStderr();
  int after = 0;
  for (int i = 0; i < 3; ++i) {
    // Two kinds of failure go through the guard: a standard out_of_range, reported as error 9, and
    // a game error, reported under its own number, 6.
    Guarded("RankPlayers", [] { throw std::out_of_range("vector::_M_range_check"); });
    Guarded("AnimateCup", [] { RaiseError(errOverflow); });
    ++after;
  }
  // A step that succeeds leaves no entry, which is why the list below holds two steps and not
  // three.
  Guarded("CameraStep", [] {});
  const std::string told = ::testing::internal::GetCapturedStderr();
  // Reaching 3 shows that neither exception got out of Guarded, since one that did would have
  // skipped the increment.
  EXPECT_EQ(after, 3);
  EXPECT_EQ(told,
            "torvane: RankPlayers failed: Indice non compreso nell'intervallo (error 9); further failures of this step "
            "are only counted\n"
            "torvane: AnimateCup failed: Overflow (error 6); further failures of this step are only counted\n");
  ASSERT_EQ(core.stepFaults.size(), 2u);
  EXPECT_EQ(core.stepFaults[0].Step, "RankPlayers");
  EXPECT_EQ(core.stepFaults[0].Count, 3);
  EXPECT_EQ(core.stepFaults[1].Count, 3);
  EXPECT_EQ(StepFaultTotal(), 6);
}

TEST_F(GameTest, RankingWithTies) {
  ASSERT_EQ(race.playerCount, 6);
  PlaceCars({{0, 10}, {0, 5}, {0, 5}, {0, 20}, {1, 50}, {0, 40}});
  RankPlayers();
  // Checkpoints passed come before distance, so the fifth car leads although it is 50 away. The
  // two at distance 5 share rank 2, rank 3 is skipped, and the car at 10 gets 4.
  const int16_t expected[] = {4, 2, 2, 5, 1, 6};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(race.players[i].Rank, expected[i]) << i;
}

TEST_F(GameTest, RankingUsesTheGroundPlaneOnly) {
  PlaceCars({{0, 10}, {0, 10}, {0, 30}, {0, 30}, {0, 30}, {0, 30}});
  // The raised car must still tie with the second one at ground distance 10; counting height would
  // separate them. Two cars share rank 1, so the next rank is 3.
  scene.objects.at(size_t(race.players[0].CarObj)).Y = 100;
  RankPlayers();
  EXPECT_EQ(race.players[0].Rank, 1);
  EXPECT_EQ(race.players[1].Rank, 1);
  EXPECT_EQ(race.players[2].Rank, 3);
}

TEST_F(GameTest, ShakeDecaysAndIsHeldWhileDriving) {
  settings.webcamEnabled = true;
  Player& user = race.players.at(size_t(race.userPlayer));
  user.Speed = 0;
  webcam.shakeAmplitude = 0.5f;
  DecayShake();
  // One step multiplies the amplitude by 0.96: 0.5 becomes 0.48.
  EXPECT_FLOAT_EQ(webcam.shakeAmplitude, 0.48f);
  user.Speed = -1;
  DecayShake();
  // Decay alone would give 0.46, but at speed -1 the shake is held at 0.6, so reversing counts as
  // driving. From 2 the decayed 1.92 is already above that and stands.
  EXPECT_FLOAT_EQ(webcam.shakeAmplitude, 0.6f);
  webcam.shakeAmplitude = 2;
  DecayShake();
  EXPECT_FLOAT_EQ(webcam.shakeAmplitude, 1.92f);
}

TEST_F(GameTest, EngineValuesFollowTheFollowedCar) {
  StartRace();
  race.cameraTarget = 2;
  race.players[2].Speed = 1.5f;
  sound.engineVolumeFactor = 20;
  GameTick();
  // Both expectations use the speed as it is after the tick, because the tick may have changed the
  // 1.5 set above. At exactly 1.5 the amplitude would be (1.5 + 5) * 20 = 130.
  EXPECT_FLOAT_EQ(sound.enginePitch, PitchForSpeed(race.players[2].Speed));
  EXPECT_EQ(sound.engineAmplitude, CInt((std::fabs(race.players[2].Speed) + 5) * 20.0));
}

TEST_F(GameTest, CupTurnsInFrontOfTheCameraAfterTheFinish) {
  race.raceOver = true;
  Obj& cup = scene.objects.at(size_t(race.cupObject));
  const float yaw = cup.Yaw;
  // Every camera value differs from the others, so that a mixed-up axis or angle shows in the
  // result.
  camera.camPitch = 0.2f, camera.camYaw = 1, camera.camX = 3, camera.camY = 2, camera.camZ = -4;
  AnimateCup();
  EXPECT_FLOAT_EQ(cup.Yaw, yaw + 0.05f);
  EXPECT_FLOAT_EQ(cup.Pitch, 0.1f);
  // 1.4 is the camera's yaw of 1 plus a 0.4 turn, which puts the cup off the centre of the view. X
  // and Z together keep it 5 units from the camera on the ground plane.
  EXPECT_NEAR(cup.X, 3 - 5 * std::sin(1.4), 1e-5);
  EXPECT_NEAR(cup.Y, 2 + 5 * std::sin(0.5), 1e-5);
  EXPECT_NEAR(cup.Z, -4 + 5 * std::cos(1.4), 1e-5);
}

// The cup is placed after the camera has moved in the tick, so that a fast car's camera, which
// travels several units a tick, does not leave it standing nearer than 5.
TEST_F(GameTest, CupIsPlacedFromTheCameraOfItsOwnTick) {
  StartRace();
  race.raceOver = true;
  race.gameTime = race.GameT.elapsed = 5000;
  race.cameraView = CameraView::Side;
  race.players.at(size_t(race.userPlayer)).Speed = 4;
  GameTick();
  const Obj& cup = scene.objects.at(size_t(race.cupObject));
  // The camera is read after the tick, so these hold only if the cup was placed from the camera's
  // final position and not from the one before it moved.
  EXPECT_NEAR(cup.X, camera.camX - 5 * std::sin(double(camera.camYaw) + 0.4), 1e-4);
  EXPECT_NEAR(cup.Z, camera.camZ + 5 * std::cos(double(camera.camYaw) + 0.4), 1e-4);
  EXPECT_NEAR(PlaneDistance(cup.X, cup.Z, camera.camX, camera.camZ), 5, 1e-3);
}

// The camera and arrow values a camera step leaves.
struct CameraAndArrow {
  // Snapshot fills these by position, so a change of order here has to be made there too.
  float x, y, z, yaw, pitch, zoom, ax, ay, az, ayaw;
  // Compares exactly, with no tolerance: the same routines run from the same start must give
  // identical floats.
  bool operator==(const CameraAndArrow&) const = default;
};

CameraAndArrow Snapshot() {
  const Obj& arrow = scene.objects.at(size_t(race.arrowObject));
  return {camera.camX, camera.camY, camera.camZ, camera.camYaw, camera.camPitch,
          camera.Zoom, arrow.X,     arrow.Y,     arrow.Z,       arrow.Yaw};
}

// Puts back the values Snapshot took, so that two runs can begin from the same camera and arrow.
// RefreshCameraTrig comes last because it has to see the restored angles.
void Restore(const CameraAndArrow& s) {
  camera.camX = s.x, camera.camY = s.y, camera.camZ = s.z, camera.camYaw = s.yaw, camera.camPitch = s.pitch,
  camera.Zoom = s.zoom;
  Obj& arrow = scene.objects.at(size_t(race.arrowObject));
  arrow.X = s.ax, arrow.Y = s.ay, arrow.Z = s.az, arrow.Yaw = s.ayaw;
  RefreshCameraTrig();
}

// Checks which camera and arrow routine CameraStep picks for each view, key and speed. Each row
// runs the dispatcher, rewinds, calls the expected routines directly and compares what both left
// behind.
TEST_F(GameTest, CameraDispatchTable) {
  using Routine = std::function<void(int16_t, float)>;
  struct Case {
    int16_t view;
    bool back, brake;
    float speed;
    Routine camera;
    std::function<void(int16_t)> arrow;
  };
  // Looking back swaps the chase views 0 and 3. The interior view turns backwards for the
  // look-back key, for the brake at standstill but not at 0.5, or for reversing faster than 0.2.
  const Case cases[] = {
      {0, false, false, 1, ChaseView, StandardArrow},
      {0, true, false, 1, ReverseChaseView, StandardArrow},
      {1, false, false, 1, InteriorView, InteriorArrow},
      {1, true, false, 1, InteriorBackView, InteriorArrow},
      {1, false, true, 0, InteriorBackView, InteriorArrow},
      {1, false, true, 0.5f, InteriorView, InteriorArrow},
      {1, false, false, -0.3f, InteriorBackView, InteriorArrow},
      {1, false, false, -0.1f, InteriorView, InteriorArrow},
      {1, false, false, -0.2f, InteriorBackView, InteriorArrow},  // -0.2f lies beyond the double -0.2
      {1, false, false, std::nextafter(-0.2f, 0.0f), InteriorView, InteriorArrow},
      {2, false, false, 1, OverheadView, OverheadArrow},
      {3, false, false, 1, ReverseChaseView, StandardArrow},
      {3, true, false, 1, ChaseView, StandardArrow},
      {4, false, false, 1, OrbitView, StandardArrow},
      {5, false, false, 1, SideView, StandardArrow},
      {6, false, false, 1, [](int16_t, float) { FixedView(); }, StandardArrow},
  };
  // The followed player is the one whose speed is set and whose index is passed to the arrow
  // routine below.
  race.cameraTarget = 1;
  Player& p = race.players.at(1);
  scene.objects.at(size_t(p.CarObj)).X += 30;  // away from where the camera starts
  const CameraAndArrow start = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view " << c.view << " back " << c.back << " brake " << c.brake << " speed "
                                      << c.speed);
    race.cameraView = CameraView(c.view);
    vehicles.keyLookBack = c.back;
    vehicles.keyBrake = c.brake;
    p.Speed = c.speed;
    Restore(start);
    CameraStep();
    const CameraAndArrow dispatched = Snapshot();
    // Without this rewind the direct calls would start from where the dispatcher left the camera,
    // and a view that moves on from its previous position would end elsewhere.
    Restore(start);
    c.camera(p.CarObj, c.speed);
    c.arrow(1);
    EXPECT_TRUE(dispatched == Snapshot());
  }
}

TEST_F(GameTest, NoTickWhilePausedKeepsRanksAndPositions) {
  StartRace();
  race.GameT.elapsed = 3000;
  headless::AdvanceTime(500);
  headless::TapKey(keyPause);
  // A copy, not a reference, so it keeps the position from the moment of the pause for comparison
  // after another second of headless time.
  const Obj car = scene.objects.at(size_t(race.players[1].CarObj));
  const int16_t rank = race.players[1].Rank;
  const float x = camera.camX;
  headless::AdvanceTime(1000);
  EXPECT_EQ(scene.objects.at(size_t(race.players[1].CarObj)).X, car.X);
  EXPECT_EQ(race.players[1].Rank, rank);
  EXPECT_EQ(camera.camX, x);
}

}  // namespace torvane::test
