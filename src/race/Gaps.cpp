// The gaps between cars, from the game time at which each car passed each of its checkpoints.
#include <algorithm>
#include <cstdio>
#include "core/Core.h"
#include "race/modOggetti.h"

namespace torvane {

namespace {

// When the car passed its `count`-th checkpoint; -1 when that is not known.
int32_t PassTime(const Player& p, int32_t count) {
  if (count < 1 || size_t(count) > p.CheckpointTimes.size()) return -1;
  return p.CheckpointTimes[size_t(count - 1)];
}

// Whether car a is ahead of car b in the order the checkpoints give: more passed, or the same
// number passed earlier (in the same tick: the one the race step moved first).
bool Ahead(int16_t a, int16_t b) {
  const Player &pa = race.players[size_t(a)], &pb = race.players[size_t(b)];
  if (pa.CheckpointsPassed != pb.CheckpointsPassed) return pa.CheckpointsPassed > pb.CheckpointsPassed;
  const int32_t ta = PassTime(pa, pa.CheckpointsPassed), tb = PassTime(pb, pb.CheckpointsPassed);
  return ta != tb ? ta < tb : a < b;
}

// The car nearest to `player` on the side `ahead`, in the checkpoints' order; -1 when none.
int16_t Neighbour(int16_t player, bool ahead) {
  int16_t nearest = -1;
  for (int16_t j = 0; j < PlayersInTable(); ++j) {
    if (j == player || Ahead(j, player) != ahead) continue;
    // The nearest ahead is the one every other car ahead is ahead of; behind, the reverse.
    if (nearest < 0 || (ahead ? Ahead(nearest, j) : Ahead(j, nearest))) nearest = j;
  }
  return nearest;
}

std::optional<Gap> GapTo(int16_t player, bool ahead) {
  if (player < 0 || player >= PlayersInTable() || race.checkpointCount <= 0) return std::nullopt;
  const int16_t other = Neighbour(player, ahead);
  if (other < 0) return std::nullopt;
  const Player &front = race.players[size_t(ahead ? other : player)],
               &back = race.players[size_t(ahead ? player : other)];
  // The last checkpoint both have passed is the one the car behind passed last.
  const int32_t common = back.CheckpointsPassed;
  const int32_t tFront = PassTime(front, common), tBack = PassTime(back, common);
  if (tFront < 0 || tBack < 0) return std::nullopt;
  Gap gap;
  gap.Player = other;
  gap.Laps = int16_t((front.CheckpointsPassed - common) / race.checkpointCount);
  // A car that has overtaken since that checkpoint passed it second: its time waits for the next.
  if (gap.Laps == 0 && tBack < tFront) return std::nullopt;
  gap.Ms = tBack - tFront;
  return gap;
}

}  // namespace

void BookCheckpointTime(Player& p) {
  const size_t count = size_t(std::max<int16_t>(p.CheckpointsPassed, 0));
  if (count == 0) return;
  if (p.CheckpointTimes.size() < count) p.CheckpointTimes.resize(count, -1);
  p.CheckpointTimes[count - 1] = race.gameTime;
}

std::optional<Gap> GapAhead(int16_t player) { return GapTo(player, true); }
std::optional<Gap> GapBehind(int16_t player) { return GapTo(player, false); }

std::string GapText(const Gap& gap, bool ahead, char decimalPoint) {
  const char* sign = ahead ? "+" : "-";
  if (gap.Laps > 0) return sign + std::to_string(gap.Laps) + (gap.Laps == 1 ? " giro" : " giri");
  const int32_t tenths = CLng(gap.Ms / 100.0);
  char text[24];
  std::snprintf(text, sizeof text, "%s%d%c%d", sign, tenths / 10, decimalPoint, tenths % 10);
  return text;
}

}  // namespace torvane
