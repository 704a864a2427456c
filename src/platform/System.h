// System services: clocks and the processor count.
#pragma once
#include <cstdint>

namespace torvane {

uint32_t GetTickCount();  // ms since an arbitrary start (GetTickCount)
double NowMs();           // high-resolution ms, same origin
int ProcessorCount();     // headless: injectable
int UsableProcessors();   // the real count in both backends: what threads can actually run on

}  // namespace torvane
