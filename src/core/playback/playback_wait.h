#pragma once
// The pause of a playback run: 1 ms sleeps with the pending window messages handled between
// them, until the time is up or the run is stopped or paused.
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "playback/run_state.h"

namespace tv {

// Waits `ms` milliseconds while the run goes on (and the program is not closing). `onStep`, when
// given, runs after every sleep with the time that had elapsed before it (the countdown balloon
// hangs on it). Returns the time elapsed.
uint64_t PlaybackWait(Clock& clock, const RunState& run, uint32_t ms,
                      const std::function<void(uint64_t elapsedMs)>& onStep = {});

}  // namespace tv
