// A race run by the real game loop on the headless backend with frames made slow on purpose, and
// what it kept of its pace: ticks run against ticks due, the game clock's drift, the frames shown
// and the automatic quality's levels over time. The pace tests and the pace benchmark share it.
#pragma once
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include "platform/Headless.h"
#include "platform/headless/VirtualClock.h"
#include "race/modOggetti.h"
#include "shell/AutoQuality.h"
#include "shell/Form1.h"
#include "shell/Keyboard.h"
#include "shell/MenuScreen.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane::test {

struct PaceReport {
  double raceMs = 0;       // time the race ran on the machine's clock
  int64_t ticksRun = 0;    // game ticks delivered
  int32_t gameMs = 0;      // the game clock reached
  int64_t frames = 0;      // frames shown
  double to150Ms = -1;     // game time at which the user's car first read 150 km/h, -1 never
  std::vector<double> tickTimes, frameTimes;                // machine ms of each, from the start
  std::vector<std::pair<double, int16_t>> levels;           // (machine ms, level) at each change
  int64_t TicksDue() const { return int64_t(raceMs / race.GameT.interval); }
  // How far the game clock was behind the machine's at the last tick.
  double DriftMs() const { return tickTimes.empty() ? 0 : tickTimes.back() - gameMs; }
  double FramesPerSecond() const { return raceMs > 0 ? frames * 1000.0 / raceMs : 0; }
};

// How the run's frames and ticks take the machine's time.
struct PaceLoad {
  std::function<double()> frameCost;  // ms of each frame; empty: frames take no time
  // The real time each tick and frame took is the machine's time too: the real renderer on the
  // machine as it is (a busy core), measured.
  bool realTime = false;
  bool holdThrottle = true;
  std::function<void(int64_t tick)> afterTick;  // looks at the race after each tick
};

// Starts the race in the game already started and runs it for raceMs of the machine's clock.
inline PaceReport RunPace(const PaceLoad& load, double raceMs) {
  using Clock = std::chrono::steady_clock;
  auto realMs = [](Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
  };
  PaceReport report;
  double start = 0;
  Clock::time_point frameBegan = Clock::now();
  const auto gameTick = race.GameT.tick, renderTick = shell.RenderT.tick;
  race.GameT.tick = [&] {
    const Clock::time_point began = Clock::now();
    gameTick();
    report.tickTimes.push_back(headless::VirtualNow() - start);
    const int32_t userSpeed = race.userPlayer >= 0 && race.userPlayer < PlayersInTable()
                                  ? int32_t(std::floor(double(race.players[size_t(race.userPlayer)].Speed) * 36))
                                  : 0;
    if (report.to150Ms < 0 && userSpeed >= 150) report.to150Ms = race.gameTime - raceStartTime;
    if (load.afterTick) load.afterTick(int64_t(report.tickTimes.size()));
    if (load.realTime) headless::SpendTime(realMs(began));
  };
  shell.RenderT.tick = [&] {
    frameBegan = Clock::now();
    report.frameTimes.push_back(headless::VirtualNow() - start);
    const int16_t before = autoQuality.level;
    renderTick();
    if (autoQuality.level != before) report.levels.emplace_back(headless::VirtualNow() - start, autoQuality.level);
  };
  if (load.realTime)
    headless::SetFrameCost([&] { return realMs(frameBegan); });
  else
    headless::SetFrameCost(load.frameCost);
  headless::Click(menu.cSTART);
  start = headless::VirtualNow();
  if (load.holdThrottle) headless::KeyDown(settings.keyBinding[actAccelerate]);
  headless::AdvanceTime(raceMs);
  report.raceMs = headless::VirtualNow() - start;
  report.ticksRun = int64_t(report.tickTimes.size());
  report.gameMs = race.gameTime;
  report.frames = int64_t(report.frameTimes.size());
  headless::SetFrameCost(nullptr);
  race.GameT.tick = gameTick, shell.RenderT.tick = renderTick;
  if (load.holdThrottle) headless::KeyUp(settings.keyBinding[actAccelerate]);
  return report;
}

}  // namespace torvane::test
