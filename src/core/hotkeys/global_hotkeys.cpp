/*
 * Keeps the system's hotkey registrations in step with the three hotkey fields, and dispatches
 * pressed hotkeys. Every setter stores its field and calls Sync, which rebuilds the wanted codes
 * from the fields (the play code only while playRegistered_ is set). Sync unregisters codes no
 * longer wanted, registers new ones and records refusals in refused_. registered_ therefore lists
 * every wanted code, refused or not, and refused codes are never unregistered. RetryRefused asks
 * for them again. OnHotkey maps a code to the first matching field and refreshes the App
 * afterwards.
 */
#include "hotkeys/global_hotkeys.h"
#include "i18n/text_numbers.h"
#include "shell/notify.h"

#include <vector>

namespace tv {

GlobalHotkeys::GlobalHotkeys(App& app, HotkeyRegistrar& registrar, GlobalHotkeysHost& host,
                             Notifier& notifier, const TextSource& texts)
    : app_(app), registrar_(registrar), host_(host), notifier_(notifier), texts_(texts) {}

GlobalHotkeys::~GlobalHotkeys() {
  // Refused codes were never granted, so only the others are given back.
  for (const auto& [code, count] : registered_)
    if (!Refused(code)) registrar_.UnregisterHotkeyCode(code);
}

void GlobalHotkeys::Sync() {
  std::map<uint16_t, int> wanted;
  // A code held by two fields gets a count of 2, but as a single map key it is registered only
  // once.
  for (uint16_t code : {fRecHotkey, fNewRecHotkey, playRegistered_ ? fPlayHotkey : uint16_t{0}})
    if (code != 0) ++wanted[code];
  std::vector<uint16_t> gone;
  for (const auto& [code, count] : registered_)
    if (!wanted.count(code)) gone.push_back(code);
  for (uint16_t code : gone) {
    // A refused code was never the program's: nothing to give back.
    if (!refused_.erase(code)) registrar_.UnregisterHotkeyCode(code);
  }
  for (const auto& [code, count] : wanted)
    if (!registered_.count(code) && !registrar_.RegisterHotkeyCode(code)) refused_.insert(code);
  registered_ = std::move(wanted);
}

std::vector<InactiveHotkey> GlobalHotkeys::InactiveHotkeys() const {
  std::vector<InactiveHotkey> inactive;
  const uint16_t codes[kHotkeyCount] = {fRecHotkey, fNewRecHotkey, fPlayHotkey};
  // Index i follows the page order, so a refused code set in two fields is reported once for each
  // field.
  for (int i = 0; i < kHotkeyCount; ++i)
    if (codes[i] != 0 && Refused(codes[i])) inactive.push_back({i, codes[i]});
  return inactive;
}

void GlobalHotkeys::RetryRefused() {
  for (auto it = refused_.begin(); it != refused_.end();) {
    // A granted code leaves refused_; registered_ already holds it, so Active becomes true for it.
    if (registrar_.RegisterHotkeyCode(*it))
      it = refused_.erase(it);
    else
      ++it;
  }
}

void GlobalHotkeys::SetRecHotkey(uint16_t code) {
  if (code == fRecHotkey) return;
  fRecHotkey = code;
  Sync();
}

void GlobalHotkeys::SetNewRecHotkey(uint16_t code) {
  if (code == fNewRecHotkey) return;
  fNewRecHotkey = code;
  Sync();
}

void GlobalHotkeys::SetPlayHotkey(uint16_t code) {
  if (code == fPlayHotkey) return;
  fPlayHotkey = code;
  Sync();
}

void GlobalHotkeys::SetPlayHotkeyRegistered(bool registered) {
  if (registered == playRegistered_) return;
  playRegistered_ = registered;
  Sync();
}

void GlobalHotkeys::StopRecordingWithBalloon() {
  app_.Stop();
  notifier_.ShowBalloon(texts_.Text(txt::RecordingStopped), btNone, kBalloonMs);
}

void GlobalHotkeys::OnHotkey(uint16_t code) {
  // Unset fields are 0, so without this early return a 0 message would match fNewRecHotkey and
  // start a recording.
  if (code == 0) return;
  auto run = [this](CmdId id) {
    // The handler runs even where the command's state would say otherwise (no row selected
    // for Insert recording): the recorder decides.
    const Command& command = app_.Commands[id];
    if (command.onExecute) command.onExecute();
  };
  // The order of these tests decides which field wins when two fields share a code: new recording
  // first, then recording, then play.
  if (code == fNewRecHotkey) {
    if (app_.IsRecording()) {
      StopRecordingWithBalloon();
    } else {
      run(CmdId::RecordAct);
    }
  } else if (code == fRecHotkey) {
    // While another form of the visible program is active, the recording hotkey goes to that form.
    // When the window is hidden in the tray, no such handover happens.
    if (!host_.HiddenInTray() && host_.OtherFormActive()) {
      host_.PostDialogHotkey();
    } else if (app_.IsRecording()) {
      StopRecordingWithBalloon();
    } else {
      run(CmdId::RecInsertAct);
    }
  } else if (code == fPlayHotkey) {
    host_.PlayHotkeyPressed();
  } else {
    // An unknown code returns before the Refresh.
    return;
  }
  app_.Refresh();
}

}  // namespace tv
