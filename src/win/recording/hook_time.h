#pragma once
// When a hook message happened. Hook messages carry no time of their own: the recorder stamps
// each one when the user-interface thread takes it from its queue, from the high-resolution
// clock. That is exact to the millisecond while the thread keeps up, which it does with room
// to spare (see make bench). While the thread is busy elsewhere (a long repaint, a modal
// loop), messages wait in the queue; the system's message time (GetMessageTime, the tick count
// when the hook library posted the message) then shows how long, and the stamp is moved back
// by that wait, so that a pause the user made is not shortened or lengthened by the program's
// own delays, however long they waited.
#include <windows.h>

#include <cstdint>

namespace tv {

class HookTime {
 public:
  // The tick count only moves in steps of up to 16 ms on Windows: a shorter wait is within
  // its error and not corrected.
  static constexpr uint32_t kMinCorrectedWaitMs = 32;

  // The stamp for a message taken from the queue now (`nowMs` from the clock), posted when the
  // tick count read `postedTick` while it reads `currentTick`. Stamps never go backwards.
  uint64_t Stamp(uint64_t nowMs, DWORD postedTick, DWORD currentTick) {
    uint64_t stamp = nowMs;
    const DWORD waited = currentTick - postedTick;  // unsigned: wraps with the tick count
    if (waited >= kMinCorrectedWaitMs && waited < nowMs) stamp = nowMs - waited;
    if (stamp < last_) stamp = last_;
    last_ = stamp;
    return stamp;
  }
  // For the message being handled (GetMessageTime, GetTickCount).
  uint64_t StampCurrentMessage(uint64_t nowMs) {
    return Stamp(nowMs, static_cast<DWORD>(GetMessageTime()), GetTickCount());
  }

 private:
  uint64_t last_ = 0;
};

}  // namespace tv
