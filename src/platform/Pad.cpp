/*
 * Brings connectedPads up to date with each pad event before passing it to onPadEvent, so a
 * handler already sees the new list.
 */
#include <algorithm>
#include "platform/Backend.h"

namespace torvane::backend {

namespace {

std::vector<ConnectedPad>::iterator FindPad(int32_t id) {
  return std::find_if(connectedPads.begin(), connectedPads.end(), [id](const ConnectedPad& p) { return p.Id == id; });
}

}  // namespace

void DeliverPadEvent(const PadEvent& event, const std::string& name) {
  auto pad = FindPad(event.Pad);
  if (event.Kind == padAdded) {
    if (pad != connectedPads.end()) return;
    connectedPads.push_back({event.Pad, name});
  } else if (pad == connectedPads.end()) {
    return;
  } else if (event.Kind == padRemoved) {
    // This invalidates pad, so the code below may use only event.
    connectedPads.erase(pad);
  }
  if (onPadEvent) onPadEvent(event);
}

}  // namespace torvane::backend
