#pragma once
// The tray icon's decisions, without Windows: which state icon and tooltip the program shows,
// the tray menu's items, what a click or a double click on the icon does, which balloons are
// shown and what a click on one leads to, and re-adding the icon until the taskbar takes it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/geometry.h"
#include "platform/notifier.h"
#include "platform/text_source.h"

namespace tv {

// State icons (image resources TRAY_ICON_0 .. TRAY_ICON_3).
inline constexpr int kTrayIconIdle = 0;
inline constexpr int kTrayIconRecording = 1;  // the second frame while recording
inline constexpr int kTrayIconPlaying = 2;
inline constexpr int kTrayIconPaused = 3;

// Menu images (MENU_ICON_0 .. MENU_ICON_2).
inline constexpr int kMenuImagePlay = 0;
inline constexpr int kMenuImageRecord = 1;
inline constexpr int kMenuImageStop = 2;

// Limits of the shell's notify-icon record, in characters without the terminating zero.
inline constexpr size_t kTrayTipMax = 127;
inline constexpr size_t kBalloonTextMax = 255;
inline constexpr size_t kBalloonTitleMax = 63;
inline constexpr uint32_t kTrayCallbackOffset = 1;  // WM_USER + 1

inline constexpr uint32_t kTrayTimerMs = 2000;      // re-adding the icon
inline constexpr uint32_t kTrayDelayTimerMs = 200;  // a single left click opens the menu
inline constexpr uint32_t kAnimTimerMs = 1000;      // the recording icon's frames

// At most `max` characters, never ending in the first half of a surrogate pair.
std::u16string CutText(const std::u16string& text, size_t max);

// The notify-icon record's size for a Windows version (the shell reads the fields that size
// names).
uint32_t NotifyIconDataSize(uint32_t major, uint32_t minor);

struct TrayMenuItem {
  bool separator = false;
  CmdId command{};
  bool isDefault = false;  // shown bold; the double click's command
  int image = -1;          // menu image, -1 none
  bool enabled = false;
  std::u16string caption;
};

// TrayPopup in its order: About; Edit Recording (default); Settings; Play; New or Append
// recording; Stop; Exit. The record item is New recording for an empty document, else Append
// recording; play, record and stop show their images only while enabled.
std::vector<TrayMenuItem> BuildTrayMenu(const CommandList& commands, bool documentEmpty);

enum class TrayTimer { Tray, TrayDelay, Anim };
enum class TrayButton { Left, Right, Middle };

// What the tray controller needs from the icon, the main window and the rest of the program.
class TrayPort {
 public:
  virtual ~TrayPort() = default;
  // The icon with the state image; false when the shell refused (no taskbar yet).
  virtual bool AddIcon(int stateIcon, const std::u16string& tip) = 0;
  virtual void RemoveIcon() = 0;
  virtual void SetStateIcon(int stateIcon) = 0;
  virtual void SetTip(const std::u16string& tip) = 0;
  // An empty text hides the balloon that shows.
  virtual void ShowBalloon(const std::u16string& title, const std::u16string& text,
                           uint32_t timeoutMs) = 0;
  virtual void StartTimer(TrayTimer timer, uint32_t ms) = 0;
  virtual void StopTimer(TrayTimer timer) = 0;
  virtual bool MainWindowVisible() = 0;
  // Brings the program to the foreground and opens TrayPopup at the point.
  virtual void PopupMenu(Point at) = 0;
  // OpenMainWndAct.
  virtual void OpenMainWindow() = 0;
  // The action the last failure balloon was about still has a row in the tree.
  virtual bool BubbleActionInTree() = 0;
  // A balloon with UI text `textNumber` at that action's row.
  virtual void ShowBalloonAtBubbleAction(int textNumber) = 0;
  // The settings dialog with the balloon at control `balloon` (0 pause on keys, 1 pause on mouse
  // move).
  virtual void OpenSettingsAtBalloon(int balloon) = 0;
};

struct TrayProgramState {
  bool recording = false;
  bool playing = false;
  bool paused = false;
  std::u16string caption;  // the main window's caption: the tooltip while idle
  // While a playing run waits for a window or a pixel: what for and how to stop it.
  std::u16string waiting;
};

class TrayController {
 public:
  TrayController(TrayPort& port, const TextSource& texts, std::u16string applicationTitle);

  // Setting ShowBubbleHints of section UI; balloons show only while it is on.
  std::function<bool()> bubbleHints;
  // Names the hotkeys the system refused (they do nothing); the tooltip shows it on a line of its
  // own under the state.
  std::function<std::u16string()> hotkeyNote;

  int AnimIndex = kTrayIconIdle;
  Point TrayPt;
  TBubbleType BubbleType = btNone;

  // Adds the icon at start; when the taskbar is not there yet, TrayTimer retries.
  void Start(const TrayProgramState& state);
  // Part of the main window's refresh: state icon, recording animation and tooltip.
  void Refresh(const TrayProgramState& state);
  void AnimTimerTick();

  // A balloon about `type`; an empty text hides the one that shows (always allowed).
  void ShowBalloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs);
  void BalloonClick();

  // Notifications of the icon.
  void MouseUp(TrayButton button, Point at);
  void MouseDown(TrayButton button);
  void DoubleClick();
  void DelayTimerTimer();

  // "TaskbarCreated": the taskbar was re-created and lost the icon.
  void TaskbarCreated();
  // Removes the icon and adds it again with the current state; retried until it succeeds.
  void TrayTimerTimer();

  static int StateIcon(const TrayProgramState& state, int animIndex);
  std::u16string Tip(const TrayProgramState& state) const;

 private:
  TrayPort& port_;
  const TextSource& texts_;
  std::u16string title_;
  TrayProgramState last_;
  bool animating_ = false;
};

}  // namespace tv
