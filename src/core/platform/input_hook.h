#pragma once
// The hook library's watch over the user's mouse and keyboard, which the recorder and the
// player share: while it is on, the user's input reaches the main window as hook messages, and
// the player can hold the user's keys and mouse buttons back while a macro plays.
#include <cstdint>

namespace tv {

class InputHook {
 public:
  virtual ~InputHook() = default;
  // Turning it on can fail; the main window has then told the user and is ending the program,
  // so the caller abandons what it was starting. On while on stays on.
  virtual bool HookOn() = 0;
  virtual void HookOff() = 0;
  // The user's keyboard and mouse buttons are held back (DoBlockKeys, DoBlockMouseKeys).
  virtual void DoBlockKeys(bool block) = 0;
  virtual void DoBlockMouseKeys(bool block) = 0;
  // Reports lost since the hook went on (the program did not keep up with the queue).
  virtual uint32_t LostHookMessages() = 0;
};

}  // namespace tv
