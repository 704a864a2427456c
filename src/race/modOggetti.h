// Track and race: the map script, the players and the target lists, race progress and the
// particle effects.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "platform/Timer.h"
#include "scene/ModBitmap.h"
#include "scene/modPrimitive.h"

namespace torvane {

// Game time of "Via!": the cars are driven, and their race clocks run, from then on.
constexpr int32_t raceStartTime = 3000;

struct Player {
  int16_t CarObj = 0;
  int16_t NextCheckpoint = 0;
  int16_t Laps = 0;
  int16_t CheckpointsPassed = 0;
  int16_t Rank = 0;
  float MaxSpeed = 0, Brake = 0, MaxSpeedR = 0, WRS = 0, Acceleration = 0, Deceleration = 0;
  float Speed = 0;
  float CurMaxSpeed = 0, CurMaxSpeedR = 0, CurWRS = 0, CurAcceleration = 0, CurBrake = 0, CurDeceleration = 0;
  float CornerFactor = 0;
  float Damage = 0;
  int32_t NextSmokeTime = 0;
  int32_t NextSplashTime = 0;
  uint8_t Control = 0;
  // Race clock, in milliseconds of game time: LastLap and BestLap stay 0 until a lap is completed;
  // FinishTime is the game time of the end of the race's last lap, -1 while the car races.
  int32_t LapStart = raceStartTime;
  int32_t LastLap = 0, BestLap = 0;
  int32_t FinishTime = -1;
  int16_t FinishRank = 0;  // Rank in the tick of the finish, to order cars finishing together
  // What the car met in the last race step and when it last laid tyre marks (heard by the sound).
  bool OnGrass = false, InWater = false;
  int32_t TyreMarkTime = -1;
  // The game time at which the car passed each checkpoint of its race, its n-th at n - 1; -1 where
  // the count moved without a pass (a count set by hand).
  std::vector<int32_t> CheckpointTimes;
};

// The fastest top speed (forwards or in reverse) a player file may give: the engine amplitude of
// the car, (|Speed| + 5) x 25 at full effects volume, still fits its 16-bit integer.
constexpr double topSpeedLimit = 1305;

// Particles.
struct Particle {
  int16_t Life = 0;
  int16_t SpriteIndex = 0;
  int32_t Kind = 0;  // 1 smoke, 2 water, 3 fire
};

// The camera views, in the order of their keys.
enum class CameraView : int16_t { Chase, Interior, Overhead, Reverse, Orbit, Side, Fixed };
constexpr int16_t drivingViewCount = 3;  // the views the change-view key steps through

struct RaceState {
  std::vector<Player> players;
  std::vector<Sfere> checkpoints, altCheckpoints, boxAreas, grassAreas, waterAreas;
  int16_t checkpointCount = 0, boxCount = 0, grassCount = 0, waterCount = 0;
  int16_t playerCount = 0;
  int16_t userPlayer = 0;
  // The game clock, stopped in the menu and the pause; gameTime (ms) follows it every tick.
  PrecisionTimer GameT;
  int32_t gameTime = 0;
  bool raceOver = false;
  // What a race step leaves for the shell to show after it, cleared when shown: the user's place
  // at the finish (0 none), and the followed car's damage bar shown (1) or hidden (0) by the
  // service box (-1 unchanged).
  int16_t finishRankToShow = 0;
  int8_t damageBarToShow = -1;
  int16_t cameraTarget = 0;  // the player the camera follows
  CameraView cameraView = CameraView::Chase;
  int16_t cupObject = -1, arrowObject = -1;
  int16_t damagedGlassTexture = 0;
  Obj carTemplate;
  // The user's options the race obeys, handed over by the shell every tick.
  int16_t lapCount = 5;
  float effectsQuality = 1.0f;
  std::vector<Particle> particles;
  int16_t particleCount = 0;
  BITMAP smokeHeader, waterHeader, fireRedHeader, fireYellowHeader;
  PicArray2D smokeSprite, waterSprite, fireRedSprite, fireYellowSprite;
};
inline RaceState race;
void Reset(RaceState& state);

void InitRaceTables();
// The players of the race that have a record, and a player's car; nullptr when it has none.
int16_t PlayersInTable();
Obj* CarOf(const Player& p);
// The most objects the map script makes (the game's map makes 466): the collision step's cost
// grows with the square of the objects lying on top of each other.
constexpr int16_t maxMapObjects = 2000;
// The colour a car wears (its bonnet, mesh 0) as red, green, blue; none without a coloured bonnet.
std::optional<std::array<uint8_t, 3>> CarPaint(const Player& p);
// The map script and the files it names report their faults in order (" in LoadMap",
// " in MakePlayer", " in LoadTargets", and those of the models and pictures) instead of showing
// them; a bad player, model or target file is left out and the script goes on.
Faults LoadMap(const std::string& path);
int16_t MakePlayer(const std::string& path, int16_t object, Faults& faults);
int16_t LoadTargets(std::vector<Sfere>& table, const std::string& path, Faults& faults);
Faults LoadMapTexture(const std::string& path);
// The values in force from the base values and Damage: CurMaxSpeed, CurMaxSpeedR, CurAcceleration
// and CurBrake divided by 1 + Damage, a negative Damage counting as 0 (CurWRS and CurDeceleration
// are left alone); CurAcceleration never falls below three times the friction (or the base value,
// if lower).
void RecomputeWorkingValues(Player& p);

// Race progress.
void RaceStep();

// Race clock. EndLap books the lap a car has just completed (its Laps already counted).
void EndLap(Player& p);
int32_t LapTime(const Player& p);   // the current lap so far
int32_t RaceTime(const Player& p);  // from "Via!" to the finish, or to now while the car races
// Player indices by place: the cars that finished by finish time (together: by rank), then the
// others by rank.
std::vector<int16_t> FinishingOrder();

// Gaps between cars, measured at the checkpoints: the race order as the checkpoints give it (more
// checkpoints passed first, then the earlier pass of the last one), and for a car the one just
// ahead of it or just behind it, with the time between the two passing the last checkpoint both
// have passed. They change only when a car passes a checkpoint.
struct Gap {
  int16_t Player = -1;  // the other car
  int32_t Ms = 0;
  int16_t Laps = 0;     // whole laps between the two; the time counts only while this is 0
};
void BookCheckpointTime(Player& p);  // the car has just passed a checkpoint
// No gap when there is no such car, no checkpoint both have passed, or the two have changed places
// since the last of them (until the next one).
std::optional<Gap> GapAhead(int16_t player);
std::optional<Gap> GapBehind(int16_t player);
// "+1.4" ahead, "-0.8" behind (seconds to the nearest tenth), "+1 giro", "-3 giri".
std::string GapText(const Gap& gap, bool ahead, char decimalPoint = '.');

int16_t SpawnParticle(int16_t life, int32_t kind, const BITMAP& header, const PicArray2D& picture, Vec3 at,
                      float texelSize, float opacity);
void RemoveParticle(int16_t index);
void ParticleStep();

}  // namespace torvane
