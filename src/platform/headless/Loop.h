// Inside the test backend: running what is due without advancing the virtual clock.
#pragma once

namespace torvane::headless {

void RunDueNow();  // posted work, callbacks scheduled for the present and due ticks

}  // namespace torvane::headless
