/*
 * Turns quality and filter values into display names and steps the effects quality round its
 * cycle.
 */
#include "shell/Settings.h"

namespace torvane {

void Reset(Settings& state) { state = Settings{}; }

std::string EffectsQualityName(float quality) {
  if (quality <= 0) return "nessuno";
  if (quality <= 0.3f) return "bassa";
  if (quality <= 0.5f) return "media";
  return "alta";
}

std::string TxtFilterName(int16_t filter) {
  switch (filter) {
    case 0: return "nessuno";
    case 1: return "lineare";
    case 2: return "anisotropico";
    default: return std::to_string(filter);
  }
}

// Uses the bounds of EffectsQualityName: 0, 0.3, 0.5, 1, then 0 again; 0.75 also goes to 0.
float NextEffectsQuality(float quality) {
  if (quality <= 0) return 0.3f;
  if (quality <= 0.3f) return 0.5f;
  if (quality <= 0.5f) return 1.0f;
  return 0.0f;
}

}  // namespace torvane
