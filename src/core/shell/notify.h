#pragma once
// The notification rule of the main window: a message box while the window can be seen (or
// when the user turned balloon hints off), a tray balloon while it lives in the tray, nothing
// with -silent.
#include <cstdint>

namespace tv {

// How long a balloon of the program stays up.
inline constexpr uint32_t kBalloonMs = 2000;

enum class NotifyVia { Nothing, MessageBox, Balloon };

inline NotifyVia ChooseNotification(bool silent, bool mainWindowVisible, bool bubbleHints) {
  if (silent) return NotifyVia::Nothing;
  if (mainWindowVisible || !bubbleHints) return NotifyVia::MessageBox;
  return NotifyVia::Balloon;
}

}  // namespace tv
