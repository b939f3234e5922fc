#pragma once
// The pause of a playback run: the pending window messages are handled between short sleeps
// (a long pause sleeps until a message comes, 1 ms steps near its end), until the time is up or
// the run is stopped or paused.
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "playback/run_state.h"

namespace tv {

struct WaitOutcome {
  uint64_t elapsedMs = 0;  // from the start of the wait to its end
  bool reached = false;    // the deadline came (not cut short by Stop, Pause or closing)
  bool closing = false;    // the program was asked to quit meanwhile
};

// Waits until the clock reaches `deadlineMs` while the run goes on and the program is not
// closing. The last millisecond is slept precisely (Clock::SleepUntil), so a pause ends within
// a fraction of a millisecond of its deadline. `onStep`, when given, runs after every sleep with
// the time elapsed since `startMs` before it (the countdown balloon hangs on it).
WaitOutcome PlaybackWaitUntil(Clock& clock, const RunState& run, uint64_t startMs,
                              uint64_t deadlineMs,
                              const std::function<void(uint64_t elapsedMs)>& onStep = {});

// Waits `ms` milliseconds from now, as above. Returns the time elapsed.
uint64_t PlaybackWait(Clock& clock, const RunState& run, uint32_t ms,
                      const std::function<void(uint64_t elapsedMs)>& onStep = {});

}  // namespace tv
