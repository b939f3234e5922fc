#pragma once
// The recorder: turns the mouse events the hook library reports into actions of the open
// document while the user works in other programs. Moves are filtered by time and distance,
// pauses become sleeps, a press and its release fold into a click and two equal clicks into a
// double click, wheel turns are counted, and a change of the window the user works in becomes
// a focus-window action. When recording stops, a clean-up trims the recorded block.
//
// Everything runs on the user-interface thread, one hook message at a time. The recorder keeps
// no list of its own: it appends to (or inserts into) the document through the macro tree's
// row model, which gives every new action its row and selects it.
//
// Time: every handler is given the time of its event in the clock's milliseconds. The Win32
// layer stamps a hook message when it takes it from the queue (hook messages carry no time),
// from the high-resolution clock, so pauses and move durations come out to the millisecond.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/app.h"
#include "editor/macro_tree_model.h"
#include "macro/macro_document.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/input_hook.h"
#include "platform/notifier.h"
#include "platform/text_source.h"
#include "settings/program_options.h"

namespace tv {

// What the recorder asks of the main window beyond the MainWindowPort of the App.
class RecorderHost {
 public:
  virtual ~RecorderHost() = default;
  // The main window (to ignore clicks on it and to know the program's own thread).
  virtual WindowHandle MainWindowHandle() = 0;
  // The text of the start/stop recording hotkey; empty when none is set.
  virtual std::u16string RecordHotkeyText() = 0;
  // Recording started or stopped (precise timing, the status timer).
  virtual void RecordingChanged(bool /*recording*/) {}
  // Whether the status bar's font draws the character (a missing glyph shows as a box).
  virtual bool StatusFontHas(char16_t /*c*/) { return true; }
};

// The mark before "Recording" in the status bar: the black circle where the status bar's font
// has it, else the first stand-in it has.
char16_t RecordingMark(const std::function<bool(char16_t)>& fontHas);

// Hook messages (the numbers the hook library posts).
struct HookEvent {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  // For a button: where the pointer was when it happened, when the platform knows that better
  // than the cursor position now (the message waited in the queue while the pointer moved on).
  std::optional<Point> pointer;
};

class Recorder final : public DocumentObserver {
 public:
  Recorder(App& app, MacroTreeModel& tree, Desktop& desktop, Clock& clock, InputHook& hook,
           Notifier& notifier, RecorderHost& host, const TextSource& texts);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  RecordingOptions Options;

  // --- state (fields of the main window) ---------------------------------------------------
  bool Recording() const { return fRecording; }
  bool Inserting = false;          // new actions go right after LastAction instead of at the end
  std::ptrdiff_t RecordStart = 0;  // index of the first action of this recording
  uint64_t RecStartTime = 0;       // clock ms at the start
  Point LastMousePos;              // last pointer position the recorder accepted
  WindowHandle LastWindow = kNoWindow;  // last window the focus-window check looked at
  int fLastWndColorInd = -1;            // last colour index handed out to a window
  // Window text of a focus-window action -> its colour index; emptied with the document.
  std::unordered_map<std::u16string, int> WndColorList;

  // --- commands ------------------------------------------------------------------------------
  void RecordActExecute();     // New recording
  void RecAppendActExecute();  // Append recording
  void RecInsertActExecute();  // Insert recording (after the focused row)
  void SetRecording(bool on);
  // The document's mouse-path option; switching it off collapses every path into its head.
  void SetSaveMousePath(bool on);

  // --- hook messages while recording -------------------------------------------------------
  // Dispatches a hook message stamped `atMs`; messages it does not know are ignored.
  void HookMessage(const HookEvent& event, uint64_t atMs);
  void MouseMoved(Point p, uint64_t atMs);
  // `state` is the low word of the message: non-zero = pressed. `pointer` as in HookEvent.
  void MouseButton(int32_t button, int32_t state, uint64_t atMs,
                   std::optional<Point> pointer = std::nullopt);
  void MouseWheel(int32_t axis, int32_t distance, uint64_t atMs);
  // The shell says that the user pressed the program's tray icon, the pointer at `at`. The
  // hook reports that press as one on the shell's window, before or after this: it is input
  // aimed at the program and is not recorded.
  void TrayIconPressed(Point at, uint64_t atMs);

  // Status bar while recording: panel 1 and the time since the start ("hh:nn:ss").
  std::u16string StatusText() const;
  std::u16string ElapsedText(uint64_t nowMs) const;
  // Once a second while recording: the recording time goes on.
  void StatusTick();

  // DocumentObserver
  void OnActionRemoving(TMacroAction& action) override;
  void OnDocumentClearing() override;
  void OnActionsReplaced() override;

 private:
  void ConnectCommands();
  void UpdateCommandStates(CommandList& commands);
  void UpdateStatusBar();
  void StopPlayback();

  // The steps of the recording rules.
  TMacroAction& RecordAction(std::unique_ptr<TMacroAction> action);
  void SleepStep(int32_t ms);
  void MoveStep(Point from, Point to, int32_t ms);
  void FocusWindowCheck(WindowHandle window);
  void FocusWindowUnderPointer();
  void CombineStep(TMacroAction& click);
  void CleanUpBlock();
  // Stopped from the program's own menus, bar or tray: the way there is no part of the macro.
  void TrimStopGesture();
  // The block's last row is the focused one, and selected when no row is.
  void SelectBlockEnd(std::optional<size_t> end);
  // A window of the program's process (the main window, its menus, dialogs, balloons) is the
  // top-level window under the point.
  bool OwnWindowAt(Point p);
  // The shell's task bar or notification area (where the program's tray icon is) under the
  // point.
  bool TaskBarAt(Point p);
  bool ProgramIsActive();
  int32_t MsSinceLast() const;
  // The index searches go backwards from LastAction when inserting, from the end otherwise.
  std::optional<size_t> SearchStart() const;
  bool IsMouseMove(const TMacroAction* a) const { return a && a->ActionType() == atMouseMove; }

  App& app_;
  MacroTreeModel& tree_;
  MacroDocument& doc_;
  Desktop& desktop_;
  Clock& clock_;
  InputHook& hook_;
  Notifier& notifier_;
  RecorderHost& host_;
  const TextSource& texts_;

  bool fRecording = false;
  // The App outlives the recorder: what it chained into the App's refresh checks this first.
  uint64_t now_ = 0;  // the time of the event being handled
  bool statusShown_ = false;
  // The latest press went to the program's own windows: the user reached for its controls
  // (to stop the recording, most likely) after the last action recorded.
  bool reachedForProgram_ = false;
  // Button actions of the block recorded on the task bar (a click on a task bar button).
  std::unordered_set<const TMacroAction*> onTaskBar_;
  // A press on the tray icon that the hook has not reported yet.
  struct TrayPress {
    Point at;
    uint64_t atMs = 0;
  };
  std::optional<TrayPress> trayPress_;
  WindowHandle windowBeforePress_ = kNoWindow;  // LastWindow before the latest press
  bool NearTrayPress(Point p, uint64_t atMs) const;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

// Whole seconds as "hh:nn:ss" (hours run past 99 when they must).
std::u16string ElapsedClockText(uint64_t ms);

}  // namespace tv
