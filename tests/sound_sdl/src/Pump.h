// Waiting in the tests of the real backend: a pump (the posted work, or whole turns of the loop)
// run every 5 ms until a condition holds or the limit passes.
#pragma once
#include <chrono>
#include <thread>

namespace torvane::test {

template <class Done, class Pump>
bool PumpWhileNot(Done done, Pump pump, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace torvane::test
