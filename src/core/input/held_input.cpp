/*
 * Reads and releases the 256-entry state array that Note keeps.
 */
#include "input/held_input.h"

#include <algorithm>

#include "input/input_codes.h"
#include "input/markers.h"

namespace tv {

bool HeldInput::Empty() const {
  return std::all_of(state_.begin(), state_.end(), [](uint8_t v) { return v != kHeld; });
}

int HeldInput::ReleaseAll(KeyBd& keys, std::optional<Point> pointer) {
  int sent = 0;
  for (uint16_t code = 0; code < state_.size(); ++code) {
    if (state_[code] != kHeld) continue;
    // Cleared before the send, so each held code is released at most once, even if its send fails.
    state_[code] = 0;
    if (pointer && IsMouseButtonCode(code))
      keys.SendKeysAt({code}, false, kReleaseMarker, false, *pointer);
    else
      keys.SendKeys({code}, false, kReleaseMarker, false);
    ++sent;
  }
  return sent;
}

}  // namespace tv
