#pragma once
// The player: runs the macro document by synthesising input, action after action, on the
// user-interface thread. It scales every pause by the document's speed, replays mouse moves as
// jumps or gliding paths, repeats the document, waits for windows and pixels, reacts to the
// user's own mouse, can hold back the user's input, and at the end restores the pointer and
// carries out the command line's end switches. There is no player thread: every wait is a loop
// that lets window messages through, so Stop, Pause, hotkeys and hook messages act while a
// macro plays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/app.h"
#include "input/held_input.h"
#include "input/keybd.h"
#include "macro/macro_document.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/input_hook.h"
#include "platform/input_sink.h"
#include "platform/notifier.h"
#include "platform/text_source.h"
#include "playback/mouse_path.h"
#include "playback/player_ports.h"
#include "playback/waits.h"
#include "settings/program_options.h"

namespace tv {

// How many user mouse moves, each less than the reset time after the first, stop a playback.
inline constexpr int32_t kMovesBeforePause = 26;
inline constexpr uint32_t kMouseResetMs = 2000;
// How often a pass restarts after a window or pixel wait timed out before the run gives up.
inline constexpr int kMaxRestarts = 9;
// Title fragments of text-expander programs: while one of them is in front, actions are not
// played into it.
inline constexpr const char16_t* kTextExpanderTitles[] = {u"quillet", u"wordloom", u"snipkeeper",
                                                          u"textwisp"};

// "hh:nn:ss"; the hours go on past 24.
std::u16string FormatPlayTime(uint64_t ms);
// A COLORREF as people write colours: "#RRGGBB".
std::u16string ColourText(int32_t colour);

class Player final : public WaitHost, private DocumentObserver {
 public:
  struct Ports {
    InputSink& sink;
    Desktop& desktop;
    Clock& clock;
    PlayerHost& host;
    InputHook& hook;
    ActionRows& rows;
    Notifier& notifier;
    FeedbackWindows& feedback;
    const TextSource& texts;
  };

  // Connects the play commands, Stop's playback side and the player's refresh into `app`.
  Player(App& app, const Ports& ports);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  PlayerOptions Options;

  // --- State ----------------------------------------------------------------------------------
  bool Playing() const { return fPlaying; }
  bool Paused() const { return fPaused; }
  // Starting: remembers the pointer, clears the held keys, moves to the relative origin in
  // relative mode, hooks the user's input when a setting watches it. Stopping: unhooks, forgets
  // the passes and the command line's repeat count, lets go of held keys and buttons. Both:
  // the play hotkey, input blocking, the window refresh.
  void SetPlaying(bool value);
  // Pausing lets go of held keys and buttons; the run loop stops at its next check and leaves
  // the next action's row focused, so that Play from selected resumes there.
  void SetPaused(bool value);

  int32_t PlayStart = 0;
  int32_t PlayEnd = -1;
  bool RepeatEnabled = false;  // the run came from Play: the status bar counts the passes
  int32_t RepeatCount = 0;     // passes left including the current one; 0 when idle
  Point LastMousePos;          // pointer position when playback started
  Point LastRelativePos;       // where relative moves assume the pointer to be
  int32_t MouseMovesBeforePause = 0;
  // The action a failure balloon refers to (dropped when it leaves the document).
  const TMacroAction* BubbleAction = nullptr;
  // 0x80 for every key or mouse button a played action pressed and none released yet.
  const std::array<uint8_t, 256>& KeyboardState() const { return held_.KeyboardState(); }
  Point MousePosWndOffset() const { return waits_.MousePosWndOffset(); }

  // --- Commands -------------------------------------------------------------------------------
  void PlayActExecute();
  void PlayPosActExecute();
  void PlaySelActExecute();
  void PlayToPosActExecute();
  void PauseActExecute();
  // The play hotkey: Play when idle, Play from selected when paused; while a macro plays it
  // stops it, unless user buttons already do (PauseOnKeys).
  void PlayHotkeyPressed();
  void UpdateCommandStates(CommandList& commands);

  // --- The run --------------------------------------------------------------------------------
  // Plays the actions first..last (document indexes) as often as RepeatCount says.
  void PlayRange(size_t first, size_t last);
  // Performs the action at `index` Count times; returns how many actions it consumed (more
  // than one for a gliding mouse path).
  size_t ExecuteAction(size_t index);
  size_t PlayMouseMove(size_t index);
  // Waits `ms` while the run goes on; with `countdown`, long pauses show the seconds left.
  // Returns the time waited.
  uint64_t PlaybackWait(uint32_t ms, bool countdown);

  // --- The user's input while a macro plays ----------------------------------------------------
  // A hook message (WM_HOOKMOVE, WM_HOOKBUTTON, WM_HOOKWHEEL). True when the player took it.
  bool HandleHookMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  void MouseResetTimerTimer();

  // --- Status bar -----------------------------------------------------------------------------
  std::u16string StatusPanel1() const;  // pass counter, playing, paused, what a wait waits for
  std::u16string StatusPanel2() const;  // elapsed time of the pass while playing
  std::u16string StatusPanel3() const;  // estimated duration of the macro
  // The sum over the actions that play of their pause (scaled) plus 7 ms each.
  uint64_t EstimatedDuration() const;
  // The pass count of a Play: the command line's count when above 1, else the document's.
  int32_t PassCount() const;
  // While a window or pixel wait of the run waits (and the run is not paused): what for, for
  // how long, and how the user stops it. Empty otherwise.
  std::u16string WaitText() const;

  // --- Feedback -------------------------------------------------------------------------------
  // Shows where the action at `index` acts: the cross for a click or button, the path of a
  // mouse move, the mark of a pixel wait. Nothing while recording or playing.
  void ShowActionPreview(size_t index);
  // The last action of the mouse path that begins at `index`.
  size_t PathEnd(size_t index);

  // --- WaitHost -------------------------------------------------------------------------------
  // While the document changed under a run, the run counts as stopped: every wait and step
  // ends at once.
  bool IsPlaying() const override { return fPlaying && !invalidated_; }
  bool IsPaused() const override { return fPaused; }
  void ShowWindowWaitBalloon(std::u16string_view windowName) override;
  void ShowPixelWaitBalloon() override;
  void HideBalloon() override;
  void ShowPixelIndicator(Point screen) override;
  void HidePixelIndicator() override;
  void WaitProgress(const WaitStatus* status) override;

 private:
  MacroDocument& Doc() const { return app_.Document; }
  int32_t Speed() const { return EffectiveSpeed(Doc().Speed()); }
  void AfterStateChange();
  void ApplyInputBlocking();
  void ReleaseHeldInput();
  void StopRecordingFirst();
  // Lets pending messages through; false (and playback stopped) once the program is closing.
  bool PumpMessages();
  // How soon the action at `index` is due when its pause starts now (UINT64_MAX for a wait).
  uint64_t PauseBefore(size_t index);
  // Selects the action's row when there is time for it, and pumps.
  bool ShowRowAndPump(size_t index);
  // Waits until `deadline`; false when the run stopped or paused first.
  bool WaitUntil(uint64_t deadline, uint32_t total, bool countdown);
  void ShowCountdown(uint64_t elapsed, uint32_t total);
  void ShowFailureBalloon(WaitResult result, const TMacroAction& action);
  // Tells the host when the texts of status panels 1 and 2 differ from those it last showed.
  void StatusMayHaveChanged();
  void Balloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs);
  void MoveTo(Point recorded);
  bool ForegroundIsTextExpander();
  std::optional<size_t> PreFocusAction(size_t first) const;
  Point PreviewOffset(size_t index);
  std::u16string Text(int number) const { return texts_.Text(number); }
  void StartRun(size_t first, size_t last);

  // DocumentObserver
  void OnActionRemoving(TMacroAction& action) override;
  void OnDocumentClearing() override;
  void OnActionsReplaced() override;

  App& app_;
  Desktop& desktop_;
  Clock& clock_;
  PlayerHost& host_;
  InputHook& hook_;
  ActionRows& rows_;
  Notifier& notifier_;
  FeedbackWindows& feedback_;
  const TextSource& texts_;
  KeyBd keys_;
  PlaybackWaits waits_;
  HeldInput held_;

  bool fPlaying = false;
  bool fPaused = false;
  bool invalidated_ = false;  // actions left the document during the run
  // The playing time of the current pass, for the status bar.
  uint64_t elapsed_ = 0;
  // When the previous pause of the run was due: the next one is counted from there, so that
  // the small overshoots of each wait do not add up over a long macro.
  std::optional<uint64_t> due_;
  // When messages were last handled: however short the pauses, Stop and the user's input are
  // looked at every few milliseconds.
  uint64_t lastPumpMs_ = 0;
  uint64_t showRowMs_ = 0;  // what selecting a row and repainting took the last time
  std::optional<size_t> shownRow_;  // the row the run selected last
  std::u16string shownPanel1_, shownPanel2_;
  // The elapsed time of the pause at the last countdown balloon.
  std::optional<uint64_t> bubbleTime_;
  // The balloon on show is a countdown (no other balloon replaced it since).
  bool countdownShowing_ = false;
  // Where playback last put the pointer (absolute mode): held buttons go up there.
  std::optional<Point> lastPoint_;
  // What the wait in progress waits for.
  std::optional<WaitStatus> waitStatus_;
  // The action a pixel wait is waiting for, for its mark.
  size_t waitingAction_ = 0;
  Color waitingColour_ = 0;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
