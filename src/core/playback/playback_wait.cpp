#include "playback/playback_wait.h"

#include <algorithm>

namespace tv {

namespace {
// The end of a pause is approached in 1 ms steps from this far off.
constexpr uint64_t kFineMs = 10;
// The longest slice of a long pause: the countdown balloon follows the seconds this closely.
constexpr uint64_t kSliceMs = 50;
}  // namespace

WaitOutcome PlaybackWaitUntil(Clock& clock, const RunState& run, uint64_t startMs,
                              uint64_t deadlineMs, const std::function<void(uint64_t)>& onStep) {
  WaitOutcome out;
  uint64_t now = clock.NowMs();
  while (now < deadlineMs && run.Running()) {
    if (!clock.ProcessMessages()) {
      out.closing = true;
      break;
    }
    const uint64_t before = now - startMs;
    now = clock.NowMs();
    if (now >= deadlineMs) break;
    // A long pause waits for messages in slices (nothing else needs the processor meanwhile),
    // then whole milliseconds with a 1 ms sleep, and the last one precisely.
    const uint64_t remaining = deadlineMs - now;
    if (remaining > kFineMs)
      clock.WaitForMessages(static_cast<uint32_t>(std::min(remaining - kFineMs, kSliceMs)));
    else if (remaining > 1)
      clock.Sleep(1);
    else
      clock.SleepUntil(deadlineMs);
    if (onStep) onStep(before);
    now = clock.NowMs();
  }
  out.reached = now >= deadlineMs;
  out.elapsedMs = now - startMs;
  return out;
}

uint64_t PlaybackWait(Clock& clock, const RunState& run, uint32_t ms,
                      const std::function<void(uint64_t)>& onStep) {
  const uint64_t start = clock.NowMs();
  return PlaybackWaitUntil(clock, run, start, start + ms, onStep).elapsedMs;
}

}  // namespace tv
