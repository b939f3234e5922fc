#pragma once
// What the player asks of the world around it: the main window (timers, the play hotkey, the
// end of the program), the macro tree's rows and the on-screen feedback windows. The Win32 main
// window implements them; tests use fakes that record what was asked.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "platform/geometry.h"
#include "platform/notifier.h"
#include "playback/feedback_geometry.h"

namespace tv {

// ExitWindowsEx flags of the end switches.
inline constexpr uint32_t kEwxPowerOffForce = 0x0000000C;  // EWX_POWEROFF | EWX_FORCE
inline constexpr uint32_t kEwxRebootForce = 0x00000006;    // EWX_REBOOT | EWX_FORCE

class PlayerHost {
 public:
  virtual ~PlayerHost() = default;
  // The play hotkey is registered while playback is idle or paused, so that it can start or
  // resume, and unregistered while a macro plays, so that it reaches the program in front.
  virtual void SetPlayHotkeyRegistered(bool registered) = 0;
  // MouseResetTimer, 2000 ms, one shot: enabling a running timer keeps its schedule; its tick
  // calls Player::MouseResetTimerTimer.
  virtual void EnableMouseResetTimer() = 0;
  virtual void DisableMouseResetTimer() = 0;
  // Precise timing while a macro plays (a 1 ms system timer resolution).
  virtual void SetPreciseTiming(bool on) = 0;
  // Signals the event "Global\TVErrEvent" when another program created it.
  virtual void SignalCompletionEvent() = 0;
  // Powers the computer off or restarts it (ExitWindowsEx flags); true when it worked.
  virtual bool ShutdownWindows(uint32_t flags) = 0;
  // The status bar panels changed (elapsed time, pass counter).
  virtual void StatusChanged() = 0;
};

// The macro tree's rows as the player sees them: which actions have a row, which row is
// focused and selected, and selecting a row.
class ActionRows {
 public:
  virtual ~ActionRows() = default;
  // Whether the action at `index` has a row of its own (path followers and hidden kinds have
  // none).
  virtual bool HasRow(size_t index) = 0;
  // The document index of the focused row's action.
  virtual std::optional<size_t> FocusedAction() = 0;
  // The document indexes of the first and the last selected row's actions.
  virtual std::optional<std::pair<size_t, size_t>> SelectedActions() = 0;
  // Selects and focuses the action's row, if it has one, and scrolls it into view.
  virtual void SelectAction(size_t index) = 0;
};

// The three feedback windows: the cross, the path and the pixel mark. Each shows one action at
// a time; `action` is its document index, for the hover check that hides a preview once the
// pointer leaves the action's row.
class FeedbackWindows {
 public:
  virtual ~FeedbackWindows() = default;
  virtual void ShowCross(size_t action, Point screen, Color pen) = 0;
  virtual void ShowPath(size_t action, PathShape shape, const std::vector<Point>& points,
                        Point offset, Color pen) = 0;
  // With autoHide the mark stays while the pointer rests on the row (a preview); without it,
  // it blinks until hidden (a pixel wait in progress).
  virtual void ShowPixelMark(size_t action, Point screen, bool autoHide, Color awaited) = 0;
  virtual void HidePixelMark() = 0;
  virtual void HideAll() = 0;
};

}  // namespace tv
