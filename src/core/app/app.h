#pragma once
// The main window's state and decisions, without Windows: the switch set and the forwarded
// commands, the deferred switches, Stop, the command list and the refresh.
#include <cstdint>
#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "macro/macro_document.h"
#include "platform/main_window_port.h"
#include "util/subscription.h"

namespace tv {

class App {
 public:
  explicit App(MainWindowPort& port);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  MainWindowPort& Port() { return port_; }

  // Command line and forwarded commands.
  uint16_t CmdExtraData = 0;
  uint16_t ForceRepeatCount = 0;
  std::u16string PostPonedData;
  std::u16string ExportPath;
  // A transfer is waiting for the companion's answer to its folder question: the code-4 record
  // that answers it sets ExportPath and leaves the switch set and repeat count alone.
  bool fPathQueryPending = false;
  bool fDoHidden = false;
  bool doPortable = false;
  // The other portable modes of the settings folder ("-PortableApps", a U3 device).
  bool doPortableApps = false;
  bool doU3 = false;
  bool AnyPortableMode() const { return doPortable || doPortableApps || doU3; }
  std::u16string CommandLineFile;  // the document named on the command line, if any

  // First instance: takes the parsed command line. Decides the start document: a named file
  // that exists is returned to be opened; otherwise the file bits and the end-of-play power
  // switches are cleared.
  void ApplyCommandLine(const CommandLine& cl, const FileExistsFn& fileExists);

  // WM_COPYDATA on the main window. Returns false for a malformed record, which changes nothing.
  bool OnCopyData(uint32_t code, const void* data, uint32_t byteCount, uintptr_t wParam);
  // WM_FORWARDCMD: the receiver's column of the command table.
  void OnForwardCmd(uint32_t code);
  // The single tick of DelayTimer.
  void DelayTimerTimer();
  // Ends recording if one runs, else playback if one runs.
  void Stop();

  bool IsSilent() const { return (CmdExtraData & kSwSilent) != 0; }
  bool StartsMinimized() const;

  // Refresh: recomputes caption and command states; suppressed while UpdateCount > 0.
  int UpdateCount = 0;
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate();
  void Refresh();

  CommandList Commands;
  // The one macro document of the main window.
  MacroDocument Document;

  // Operations owned by other subsystems. Each subsystem binds what it implements and keeps the
  // subscription, so an operation is absent (and the dependent command disabled) until its
  // subsystem exists and again after it is gone.
  struct Operations {
    Operation<void(const std::u16string&)> openDocument;
    Operation<void()> play;
    Operation<void()> newRecording;
    Operation<bool()> isRecording;
    Operation<bool()> isPlaying;
    Operation<void()> stopRecording;
    Operation<void()> stopPlaying;
    Operation<void()> checkUpdateDue;
    Operation<void()> refreshStartTip;
    Operation<bool()> startMinimizedSetting;
    Operation<std::u16string()> captionFileName;  // file name without folder and extension
    Operation<bool()> documentModified;
    // Every subsystem sets the states of its own commands, in the order they connected.
    Signal<CommandList&> updateCommandStates;
    Signal<> updateStatusBar;  // part of every refresh
    Operation<void()> updateTray;  // state icon and tooltip, last in every refresh
  } ops;

  bool IsRecording() const { return ops.isRecording && ops.isRecording(); }
  bool IsPlaying() const { return ops.isPlaying && ops.isPlaying(); }
  bool IsBusy() const { return IsRecording() || IsPlaying(); }

  std::u16string Caption() const;
  std::u16string ApplicationTitle() const { return u"Tavolix"; }

 private:
  MainWindowPort& port_;
  // The first tick (the one at start) ran: later ticks, started by forwarded commands, make no
  // automatic update check.
  bool startTickDone_ = false;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
