#pragma once
// Where synthesised input goes: one record at a time, the fields of a Windows INPUT in portable
// types. The Win32 sink passes each record to SendInput; tests record them.
#include <cstdint>
#include <variant>

namespace tv {

// A MOUSEINPUT. Flags are the MOUSEEVENTF_* values (input/input_codes.h); mouseData carries the
// wheel distance (sign-extended) or the extra button number.
struct MouseInput {
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t mouseData = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uintptr_t extraInfo = 0;
  friend bool operator==(const MouseInput&, const MouseInput&) = default;
};

// A KEYBDINPUT. Flags are the KEYEVENTF_* values.
struct KeyboardInput {
  uint16_t vk = 0;
  uint16_t scan = 0;
  uint32_t flags = 0;
  uint32_t time = 0;
  uintptr_t extraInfo = 0;
  friend bool operator==(const KeyboardInput&, const KeyboardInput&) = default;
};

using InputRecord = std::variant<MouseInput, KeyboardInput>;

class InputSink {
 public:
  virtual ~InputSink() = default;
  // Injects one record; true when the system accepted it (SendInput returned 1).
  virtual bool Send(const InputRecord& record) = 0;
  // Holds back (true) or lets through (false) the user's own keyboard and mouse input
  // (BlockInput). Part of the input stream so that its order against the records is kept.
  virtual bool BlockInput(bool block) = 0;
};

}  // namespace tv
