#include "platform/Webcam.h"

namespace torvane {

int32_t setupESCAPI() { return 0; }
int32_t initCapture(int32_t, SimpleCapParams*) { return 0; }
void doCapture(int32_t) {}
int32_t isCaptureDone(int32_t) { return 0; }
void deinitCapture(int32_t) {}

}  // namespace torvane
