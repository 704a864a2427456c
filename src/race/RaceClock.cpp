// The race clock of each car: lap times in game time from "Via!", the finish time, and the
// finishing order.
#include <algorithm>
#include <tuple>
#include "race/modOggetti.h"

namespace torvane {

namespace {

// Milliseconds of game time since `from`; 0 when the clock was set back before it.
int32_t Since(int32_t from) { return int32_t(std::clamp<int64_t>(int64_t(race.gameTime) - from, 0, INT32_MAX)); }

// Finished cars first, by finish time and then by their rank in that tick; then the others by rank.
std::tuple<bool, int32_t, int16_t> PlaceKey(const Player& p) {
  const bool finished = p.FinishTime >= 0;
  return {!finished, finished ? p.FinishTime : 0, finished ? p.FinishRank : p.Rank};
}

}  // namespace

void EndLap(Player& p) {
  const int32_t lap = Since(p.LapStart);
  p.LastLap = lap;
  if (p.Laps == 1 || lap < p.BestLap) p.BestLap = lap;
  p.LapStart = race.gameTime;
  if (p.FinishTime < 0 && p.Laps >= race.lapCount) {
    p.FinishTime = race.gameTime;
    p.FinishRank = p.Rank;
  }
}

int32_t LapTime(const Player& p) { return Since(p.LapStart); }

int32_t RaceTime(const Player& p) {
  if (p.FinishTime < 0) return Since(raceStartTime);
  return std::max(0, p.FinishTime - raceStartTime);
}

std::vector<int16_t> FinishingOrder() {
  std::vector<int16_t> order;
  for (int16_t i = 0; i < PlayersInTable(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [](int16_t a, int16_t b) {
    return PlaceKey(race.players[size_t(a)]) < PlaceKey(race.players[size_t(b)]);
  });
  return order;
}

}  // namespace torvane
