#pragma once
// The keys and mouse buttons that played actions pressed and have not released yet. When a run
// stops or pauses in the middle, everything still held is let go, mouse buttons included, so a
// drag cut short does not leave a button down.
#include <array>
#include <cstdint>
#include <optional>

#include "input/keybd.h"

namespace tv {

class HeldInput {
 public:
  // Notes a press (down) or release of a key or mouse button, by virtual-key code.
  void Note(uint32_t code, bool down) {
    if (code < state_.size()) state_[code] = down ? kHeld : 0;
  }
  bool IsHeld(uint32_t code) const { return code < state_.size() && state_[code] == kHeld; }
  bool Empty() const;
  void Clear() { state_.fill(0); }

  // 0x80 for every held code, as a Windows key-state array.
  const std::array<uint8_t, 256>& KeyboardState() const { return state_; }

  // Releases every held code in code order with the release marker (keys without the extended
  // flag) and forgets them. Buttons go up at `pointer` when given (the point playback last
  // moved the pointer to), else where the pointer is. Returns how many releases were sent.
  int ReleaseAll(KeyBd& keys, std::optional<Point> pointer = std::nullopt);

 private:
  static constexpr uint8_t kHeld = 0x80;
  std::array<uint8_t, 256> state_{};
};

}  // namespace tv
