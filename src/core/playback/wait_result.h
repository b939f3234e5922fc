#pragma once
// What a window or pixel wait tells the run loop, and the timeout word those actions carry in
// fDelay: low 16 bits the timeout in seconds, high 16 bits what to do when it runs out.
#include <cstdint>

#include "macro/macro_action.h"

namespace tv {

enum class WaitResult : uint8_t {
  kGoOn = 0,             // found, timed out with mode continue, or the run was stopped or paused
  kCannotPlace = 2,      // no monitor's work area is large enough for the recorded size
  kBadWindowText = 3,    // the action's text does not hold executable, title and class
  kTimedOutStop = 4,     // timeout with mode stop: the run ends with a failure
  kTimedOutRestart = 5,  // timeout with mode restart: the pass starts again
};

struct Timeout {
  bool applies = false;  // false: wait without limit
  uint32_t ms = 0;
  TimeoutMode mode = tmContinue;  // what happens when it runs out

  static constexpr Timeout FromWord(int32_t word) {
    const uint32_t bits = static_cast<uint32_t>(word);
    const uint32_t seconds = bits & 0xFFFF;
    const uint32_t modeBits = bits >> 16;
    Timeout t;
    // A timeout of 0 seconds means no limit, whatever mode the high word names.
    t.applies = word > 0 && seconds > 0;
    t.ms = seconds * 1000;
    // Any mode but restart and stop continues.
    t.mode = modeBits == 2 ? tmRestart : modeBits == 3 ? tmStop : tmContinue;
    return t;
  }
  constexpr bool Expired(uint64_t elapsedMs) const { return applies && elapsedMs >= ms; }
  constexpr WaitResult ResultWhenExpired() const {
    return mode == tmRestart ? WaitResult::kTimedOutRestart
           : mode == tmStop  ? WaitResult::kTimedOutStop
                             : WaitResult::kGoOn;
  }
};

}  // namespace tv
