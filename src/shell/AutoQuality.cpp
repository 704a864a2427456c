#include "shell/AutoQuality.h"
#include <algorithm>
#include "core/Core.h"
#include "shell/Settings.h"

namespace torvane {

namespace {

// Frames are judged by their median over half a second, and at least three of them: one frame
// held up by something else (a stopped process, a page fault) is not the picture's cost.
constexpr double windowMs = 500;
constexpr int32_t windowMinFrames = 3;
// A level steps back up once the frames have taken at most half their budget for two seconds:
// the level above may cost up to twice as much before it is over budget again.
constexpr double roomShare = 0.5;
constexpr double roomMs = 2000;
// Two levels trade places at most once in five seconds.
constexpr double settleMs = 5000;
// A longer gap between frames (the menu, a stopped process) starts the measuring over.
constexpr double gapMs = 1000;
// The smallest picture the video options accept.
constexpr int32_t minWidth = 240, minHeight = 200;

// One step cheaper: "alta" to "media" to "bassa", never "nessuno", so that smoke still shows.
float CheaperEffects(float quality) { return quality > 0.5f ? 0.5f : 0.3f; }

// The chosen picture scaled by share, keeping its shape and no smaller than the options allow.
QualityStep Scaled(QualityStep step, const QualityStep& chosen, double share) {
  share = std::max({share, double(minWidth) / chosen.width, double(minHeight) / chosen.height});
  step.width = CLng(chosen.width * share);
  step.height = CLng(chosen.height * share);
  return step;
}

double Median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
  return times[times.size() / 2];
}

bool MayMove(const AutoQualityState& s, int16_t pair, double now) {
  const double at = s.movedAt.at(size_t(pair));
  return at < 0 || now - at >= settleMs;
}

void Move(AutoQualityState& s, int16_t to, double now) {
  s.movedAt.at(size_t(std::min(s.level, to))) = now;
  s.level = to;
  s.roomSince = -1;
}

QualityStep Chosen() {
  return {settings.TxtFilter, settings.effectsQuality, settings.resolutionWidth, settings.resolutionHeight};
}

}  // namespace

int16_t LowestLevel() { return int16_t(QualityLadder(Chosen()).size() - 1); }

std::vector<QualityStep> QualityLadder(const QualityStep& chosen) {
  std::vector<QualityStep> ladder{chosen};
  QualityStep s = chosen;
  // Only the two real filters step down; another value (set from the console) is left alone.
  if (s.TxtFilter == 1 || s.TxtFilter == 2)
    while (s.TxtFilter > 0) {
      --s.TxtFilter;
      ladder.push_back(s);
    }
  while (s.effectsQuality > 0.3f) {
    s.effectsQuality = CheaperEffects(s.effectsQuality);
    ladder.push_back(s);
  }
  if (chosen.width <= 0 || chosen.height <= 0) return ladder;
  for (double share : {0.75, 0.5}) {
    const QualityStep smaller = Scaled(s, chosen, share);
    if (int64_t(smaller.width) * smaller.height >= int64_t(s.width) * s.height) continue;
    s = smaller;
    ladder.push_back(s);
  }
  return ladder;
}

void Reset(AutoQualityState& state) { state = AutoQualityState{}; }

int16_t GovernFrame(AutoQualityState& s, double now, double frameMs, double budgetMs, int16_t lowest) {
  lowest = std::clamp(lowest, int16_t(0), int16_t(maxQualityLevels - 1));
  s.level = std::clamp(s.level, int16_t(0), lowest);
  if (s.lastFrameEnd >= 0 && now - frameMs - s.lastFrameEnd > gapMs) s.windowStart = s.roomSince = -1;
  s.lastFrameEnd = now;
  if (s.windowStart < 0) {
    s.windowStart = now - frameMs;
    s.windowFrames.clear();
  }
  s.windowFrames.push_back(frameMs);
  if (now - s.windowStart < windowMs || s.windowFrames.size() < size_t(windowMinFrames)) return s.level;
  const double typical = Median(s.windowFrames), began = s.windowStart;
  s.windowStart = -1;
  if (typical > budgetMs) {
    s.roomSince = -1;
    if (s.level < lowest && MayMove(s, s.level, now)) Move(s, int16_t(s.level + 1), now);
  } else if (typical > budgetMs * roomShare) {
    s.roomSince = -1;
  } else {
    if (s.roomSince < 0) s.roomSince = began;
    if (s.level > 0 && now - s.roomSince >= roomMs && MayMove(s, int16_t(s.level - 1), now))
      Move(s, int16_t(s.level - 1), now);
  }
  return s.level;
}

QualityStep QualityInForce() {
  const QualityStep chosen = Chosen();
  if (!settings.autoQuality) return chosen;
  const std::vector<QualityStep> ladder = QualityLadder(chosen);
  return ladder[std::min(size_t(std::max(autoQuality.level, int16_t(0))), ladder.size() - 1)];
}

void RestartQuality() { Reset(autoQuality); }

std::string QualityText() {
  if (!settings.autoQuality) return "manuale";
  const std::string level = std::to_string(autoQuality.level) + "/" + std::to_string(LowestLevel());
  // The last thing lowered says how far down it went; the ones before it are at their lowest.
  const QualityStep q = QualityInForce(), chosen = Chosen();
  if (q.width != chosen.width) return level + " " + std::to_string(q.width) + "x" + std::to_string(q.height);
  if (q.effectsQuality != chosen.effectsQuality) return level + " effetti " + EffectsQualityName(q.effectsQuality);
  if (q.TxtFilter != chosen.TxtFilter) return level + " filtro " + TxtFilterName(q.TxtFilter);
  return level;
}

}  // namespace torvane
