#include "playback/playback_wait.h"

namespace tv {

uint64_t PlaybackWait(Clock& clock, const RunState& run, uint32_t ms,
                      const std::function<void(uint64_t)>& onStep) {
  const uint64_t start = clock.NowMs();
  uint64_t elapsed = 0;
  while (elapsed < ms && run.Running()) {
    if (!clock.ProcessMessages()) break;  // the program is closing
    clock.Sleep(1);
    if (onStep) onStep(elapsed);
    elapsed = clock.NowMs() - start;
  }
  return elapsed;
}

}  // namespace tv
