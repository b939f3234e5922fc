#include "playback/playback_wait.h"

namespace tv {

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
    // Whole milliseconds with a 1 ms sleep; the last one precisely.
    if (deadlineMs - now > 1)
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
