/*
 * Keeps platform.connectedPads in step with pad events, then passes each accepted event to
 * platform.onPadEvent, so a handler finds an added pad listed and a removed one gone. Repeated
 * additions and events of unlisted pads are dropped.
 */
#include <algorithm>
#include "platform/Backend.h"

namespace torvane::backend {

namespace {

std::vector<ConnectedPad>::iterator FindPad(int32_t id) {
  return std::find_if(platform.connectedPads.begin(), platform.connectedPads.end(),
                      [id](const ConnectedPad& p) { return p.Id == id; });
}

}  // namespace

void DeliverPadEvent(const PadEvent& event, const std::string& name) {
  auto pad = FindPad(event.Pad);
  if (event.Kind == padAdded) {
    if (pad != platform.connectedPads.end()) return;
    platform.connectedPads.push_back({event.Pad, name});
  } else if (pad == platform.connectedPads.end()) {
    return;
  } else if (event.Kind == padRemoved) {
    platform.connectedPads.erase(pad);
  }
  if (platform.onPadEvent) platform.onPadEvent(event);
}

}  // namespace torvane::backend
