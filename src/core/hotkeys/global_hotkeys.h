#pragma once
// ExShortcuts: the three system-wide hotkeys of the main window (start/stop recording, start a
// new recording, play), registered with the system while they are set, and what the main
// window does when one is pressed while any program has the focus.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "hotkeys/hotkey_conflicts.h"
#include "platform/notifier.h"
#include "platform/text_source.h"

namespace tv {

// The system's hotkey registration for the main window (RegisterHotKey with the code as id).
class HotkeyRegistrar {
 public:
  virtual ~HotkeyRegistrar() = default;
  // False when the system refused (another program holds the combination).
  virtual bool RegisterHotkeyCode(uint16_t code) = 0;
  virtual void UnregisterHotkeyCode(uint16_t code) = 0;
};

// What a pressed hotkey needs of the main window beyond the App.
class HotkeyWindowPort {
 public:
  virtual ~HotkeyWindowPort() = default;
  // The main window lives hidden in the tray.
  virtual bool HiddenInTray() = 0;
  // The program's active form is another one than the main window (a dialog is open): the
  // recording hotkey is handed to it (WM_DLGHOTKEY) instead of recording.
  virtual bool OtherFormActive() = 0;
  virtual void PostDialogHotkey() = 0;
};

// ... and of the player.
class GlobalHotkeysHost : public HotkeyWindowPort {
 public:
  // The play hotkey: Play, Play from selected or Stop as the player decides.
  virtual void PlayHotkeyPressed() = 0;
};

class GlobalHotkeys {
 public:
  GlobalHotkeys(App& app, HotkeyRegistrar& registrar, GlobalHotkeysHost& host, Notifier& notifier,
                const TextSource& texts);
  ~GlobalHotkeys();
  GlobalHotkeys(const GlobalHotkeys&) = delete;
  GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

  uint16_t RecHotkey() const { return fRecHotkey; }
  uint16_t NewRecHotkey() const { return fNewRecHotkey; }
  uint16_t PlayHotkey() const { return fPlayHotkey; }
  // A code equal to the field changes nothing; otherwise the old one is unregistered and the
  // new one registered (when not 0).
  void SetRecHotkey(uint16_t code);
  void SetNewRecHotkey(uint16_t code);
  void SetPlayHotkey(uint16_t code);

  // The player's hook: the play hotkey is unregistered while a macro plays unpaused, so that
  // the key reaches the program in front, and registered again otherwise.
  void SetPlayHotkeyRegistered(bool registered);

  // WM_HOTKEY with the id (= the code). A code set in two fields acts as the first match.
  void OnHotkey(uint16_t code);

  // The codes registered now.
  const std::map<uint16_t, int>& Registered() const { return registered_; }
  // A refused registration stays silent, but is remembered: the code is set and wanted, and
  // the system did not give it to the program.
  bool Refused(uint16_t code) const { return refused_.count(code) != 0; }
  // The program holds the combination: pressing it reaches the program.
  bool Active(uint16_t code) const { return code != 0 && registered_.count(code) && !Refused(code); }
  // The hotkeys (page order: start/stop recording, new recording, play) whose registration was
  // refused.
  std::vector<InactiveHotkey> InactiveHotkeys() const;
  // Asks the system again for the refused codes (another program may have let them go).
  void RetryRefused();

 private:
  void Sync();
  void StopRecordingWithBalloon();

  App& app_;
  HotkeyRegistrar& registrar_;
  GlobalHotkeysHost& host_;
  Notifier& notifier_;
  const TextSource& texts_;
  uint16_t fRecHotkey = 0;
  uint16_t fNewRecHotkey = 0;
  uint16_t fPlayHotkey = 0;
  bool playRegistered_ = true;
  // Code -> how many fields hold it; a code is registered once however many hold it.
  std::map<uint16_t, int> registered_;
  std::set<uint16_t> refused_;
};

}  // namespace tv
