// Keyboard input: the held-key flags the driving code reads, the key bindings and the console line.
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

// Held-key flags, set on key-down and cleared on key-up.
inline bool keyAccelerate = false, keyBrake = false, keyLeft = false, keyRight = false, keyHandbrake = false,
            keyLookBack = false;

}  // namespace torvane
