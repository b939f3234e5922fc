#pragma once
// The program's subsystems for one main window, made and connected here from the ports the
// platform gives: the App with its document, the document commands, the transfer, the update
// check, the player, the macro tree's rows, the editing commands, the recorder and the global
// hotkeys. They reach each other directly, never through the platform: a hotkey press starts
// the player or the recorder, and the player registers the play hotkey with the hotkeys.
// Owning them all in one place also fixes the order in which they go.
#include <memory>
#include <string>

#include "app/app.h"
#include "app/document_commands.h"
#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "hotkeys/global_hotkeys.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/input_hook.h"
#include "platform/input_sink.h"
#include "platform/main_window_port.h"
#include "platform/notifier.h"
#include "platform/text_source.h"
#include "playback/player.h"
#include "playback/player_ports.h"
#include "recording/recorder.h"
#include "settings/program_settings.h"
#include "transfer/transfer.h"
#include "update/update_controller.h"
#include "util/subscription.h"

namespace tv {

// Everything outside the core that the subsystems use; each port outlives the Session.
struct SessionPorts {
  MainWindowPort& window;
  const TextSource& texts;
  Notifier& notifier;
  InputHook& hook;
  FileSystem& files;
  FileDialogs& fileDialogs;
  DocumentEnvironment documents;
  CompanionPort& companion;
  UpdatePort& update;
  UpdateController::Environment updates;
  // Playback: the input it sends, the screen, its clock (whose message pump lets hotkeys and
  // hook messages through while a macro plays), the window's timers and the feedback windows.
  InputSink& sink;
  Desktop& desktop;
  Clock& playerClock;
  PlayerHost& player;
  FeedbackWindows& feedback;
  // Recording: the screen and the clock its events are stamped with.
  Desktop& recorderDesktop;
  Clock& recorderClock;
  RecorderHost& recorder;
  HotkeyRegistrar& hotkeyRegistrar;
  HotkeyWindowPort& hotkeyWindow;
};

class Session final : private PlayerHost, private GlobalHotkeysHost {
 public:
  explicit Session(const SessionPorts& ports);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  App& app() { return app_; }
  DocumentCommands& Documents() { return *documents_; }
  Transfer& GetTransfer() { return *transfer_; }
  UpdateController& Updates() { return *updates_; }
  Player& GetPlayer() { return *player_; }
  MacroTreeModel& TreeModel() { return *tree_; }
  MacroEditor& Editor() { return *editor_; }
  Recorder& GetRecorder() { return *recorder_; }
  GlobalHotkeys& Hotkeys() { return *hotkeys_; }

  // The settings the subsystems hold, into `s` (the window's own fields stay as they are)...
  void CollectSettings(TSettings& s);
  // ... and back into the subsystems; setting a hotkey registers it.
  void ApplySettings(const TSettings& s);
  // Setting StartMinimized of section UI.
  bool StartMinimized() const { return startMinimized_; }

  // The window writes the player's status panels (1 to 3) here in every refresh: after the
  // rows' panel and before the recorder's, which takes panels 1 and 3 while it records.
  Operation<void()> showPlayerStatus;

 private:
  class Rows;

  // PlayerHost: the play hotkey's registration goes to the hotkeys; the rest is the window's.
  void SetPlayHotkeyRegistered(bool registered) override;
  void EnableMouseResetTimer() override { ports_.player.EnableMouseResetTimer(); }
  void DisableMouseResetTimer() override { ports_.player.DisableMouseResetTimer(); }
  void SetPreciseTiming(bool on) override { ports_.player.SetPreciseTiming(on); }
  void SignalCompletionEvent() override { ports_.player.SignalCompletionEvent(); }
  bool ShutdownWindows(uint32_t flags) override { return ports_.player.ShutdownWindows(flags); }
  void StatusChanged() override { ports_.player.StatusChanged(); }

  // GlobalHotkeysHost: the play hotkey goes to the player.
  bool HiddenInTray() override { return ports_.hotkeyWindow.HiddenInTray(); }
  bool OtherFormActive() override { return ports_.hotkeyWindow.OtherFormActive(); }
  void PostDialogHotkey() override { ports_.hotkeyWindow.PostDialogHotkey(); }
  void PlayHotkeyPressed() override;

  SessionPorts ports_;
  bool startMinimized_ = false;
  bool noModifierDownCount_ = true;
  // Made in this order, and gone in the reverse one: a later subsystem may use an earlier.
  App app_;
  std::unique_ptr<DocumentCommands> documents_;
  std::unique_ptr<Transfer> transfer_;
  std::unique_ptr<UpdateController> updates_;
  std::unique_ptr<Rows> rows_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<MacroTreeModel> tree_;
  std::unique_ptr<MacroEditor> editor_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<GlobalHotkeys> hotkeys_;
  // The callbacks lent to the App; ends first.
  Subscriptions subs_;
};

}  // namespace tv
