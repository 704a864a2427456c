// "Qualità automatica": while the frames take longer than their budget at the chosen frame rate,
// the game draws them cheaper, one step at a time (the texture filter, then the effects quality,
// then the size of the picture, drawn smaller and stretched onto the window), and steps back
// when there is room again. The user's settings never change; the level lasts for the run.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

// What one level puts in force.
struct QualityStep {
  int16_t TxtFilter = 2;
  float effectsQuality = 1;
  int32_t width = 0, height = 0;
  bool operator==(const QualityStep&) const = default;
};

// The levels from the chosen settings (level 0) to the cheapest, one step apart.
std::vector<QualityStep> QualityLadder(const QualityStep& chosen);

constexpr size_t maxQualityLevels = 16;

struct AutoQualityState {
  int16_t level = 0;  // in force: 0 the chosen settings
  // The frames measured at this level since the window began (ms of NowMs), -1 none yet.
  double windowStart = -1;
  std::vector<double> windowFrames;
  double lastFrameEnd = -1;
  double roomSince = -1;  // since when the frames have had room for the level above, -1 not
  // When the level last moved between l and l + 1 (index l), -1 never: two levels trade places
  // at most once in a while.
  std::array<double, maxQualityLevels> movedAt{};
  AutoQualityState() { movedAt.fill(-1); }
};
inline AutoQualityState autoQuality;
void Reset(AutoQualityState& state);

// The governor's rule: one frame that took frameMs and ended at `now` (ms); the level in force
// after it, from 0 to lowest.
int16_t GovernFrame(AutoQualityState& state, double now, double frameMs, double budgetMs, int16_t lowest);

// What is in force now: the chosen settings, or the governor's level of them.
QualityStep QualityInForce();
// The lowest level the chosen settings have (the ladder's last step).
int16_t LowestLevel();
// The render tick puts the governor's level into effect (GovernQuality, shell/Run.h).
// New settings were applied: measuring starts over from them.
void RestartQuality();
// The level for the diagnostics line: "manuale" when off, else the level of the lowest and what
// its last step lowered ("2/6 filtro nessuno", "6/6 385x200").
std::string QualityText();

}  // namespace torvane
