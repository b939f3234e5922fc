#pragma once
// Window and pixel waits of a playback run: a focus-window action waits until its window
// exists, brings it to the front and puts it back to its recorded place; a pixel-wait action
// waits until a screen pixel shows a colour. Both give up after their timeout and keep the
// user-interface thread responsive while they wait.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "macro/macro_action.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/geometry.h"
#include "playback/run_state.h"
#include "playback/wait_result.h"

namespace tv {

// What a wait is waiting for, and for how long so far.
struct WaitStatus {
  enum class Kind : uint8_t { kWindow, kPixel };
  Kind kind = Kind::kWindow;
  std::u16string windowName;  // a window wait: its title, or class, or executable
  Point pixel;                // a pixel wait: the screen point (window offset applied)
  int32_t colour = 0;         // and the awaited COLORREF
  uint64_t elapsedMs = 0;
  std::optional<uint32_t> timeoutMs;  // nothing: it waits until it is stopped
  bool operator==(const WaitStatus&) const = default;
};

// The player's side of the waits: its run state, the balloons and the pixel indicator.
class WaitHost : public RunState {
 public:
  // Between the checks of a wait that has to wait: what it waits for; null once it ends.
  virtual void WaitProgress(const WaitStatus* /*status*/) {}
  // "Waiting for window": txt::WaitingForWindowBalloon formatted with the window's name, no balloon
  // type, shown for 2000 ms.
  virtual void ShowWindowWaitBalloon(std::u16string_view windowName) = 0;
  // "Waiting for pixel": txt::WaitingForPixelBalloon, no balloon type, 2000 ms.
  virtual void ShowPixelWaitBalloon() = 0;
  virtual void HideBalloon() = 0;
  virtual void ShowPixelIndicator(Point screen) = 0;
  virtual void HidePixelIndicator() = 0;
};

// A focus-window action's data.
struct FocusWindowRequest {
  std::u16string text;      // executable|title|class
  Rect recorded;            // the window's place and size when it was recorded
  bool maximize = false;    // show it maximized
  int32_t timeoutWord = 0;  // low word seconds, high word mode

  static FocusWindowRequest FromAction(const TMacroAction& a) {
    return {a.fText, Rect::FromOriginSize({a.fParam1, a.fParam2}, {a.fParam3, a.fParam4}),
            a.fCount == 2, a.fDelay};
  }
};

// A pixel-wait action's data.
struct PixelWaitRequest {
  Point point;         // screen pixel as recorded, before the window offset
  int32_t colour = 0;  // COLORREF; a negative value never matches
  int32_t timeoutWord = 0;

  static PixelWaitRequest FromAction(const TMacroAction& a) {
    return {{a.fParam1, a.fParam2}, a.fParam3, a.fDelay};
  }
};

struct WaitOptions {
  bool fixWindowRect = true;  // the setting FixWindowRect: put windows back to their place
  bool showFocus = true;      // the view filter shows focus-window actions
};

class PlaybackWaits {
 public:
  PlaybackWaits(Desktop& desktop, Clock& clock, WaitHost& host)
      : desktop_(desktop), clock_(clock), host_(host) {}

  void SetOptions(const WaitOptions& options) { options_ = options; }
  const WaitOptions& Options() const { return options_; }

  WaitResult FocusWindowAction(const FocusWindowRequest& request);
  WaitResult FocusWindowAction(const TMacroAction& action) {
    return FocusWindowAction(FocusWindowRequest::FromAction(action));
  }
  WaitResult WaitForPixel(const PixelWaitRequest& request);
  WaitResult WaitForPixel(const TMacroAction& action) {
    return WaitForPixel(PixelWaitRequest::FromAction(action));
  }

  // The first visible top-level window that matches the title and class; the executable is
  // not part of the search. Titles beginning or ending with "*" are patterns.
  WindowHandle FindTargetWindow(std::u16string_view exe, std::u16string_view title,
                                std::u16string_view className);

  // How far the last focused window lies from its recorded place; the player shifts every
  // later point of mouse actions and pixel waits by it. A new run starts it at (0, 0).
  Point MousePosWndOffset() const { return offset_; }
  void ResetMousePosWndOffset() { offset_ = {}; }
  Point ApplyWindowOffset(Point recorded) const { return recorded + offset_; }

 private:
  WaitResult PlaceWindow(WindowHandle window, const FocusWindowRequest& request);
  bool PixelMatches(Point p, int32_t colour);

  Desktop& desktop_;
  Clock& clock_;
  WaitHost& host_;
  WaitOptions options_;
  Point offset_;
};

}  // namespace tv
