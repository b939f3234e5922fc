// TtvMain: the three global hotkeys (start/stop recording, new recording, play), registered
// for this window, and WM_HOTKEY.
#include "hotkeys/global_hotkeys.h"
#include "app/messages.h"
#include "playback/player.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/shell/main_window.h"

namespace tv {

struct TtvMain::HotkeyParts final : GlobalHotkeysHost {
  explicit HotkeyParts(TtvMain& owner)
      : main(owner),
        registrar(owner.hwnd()),
        hotkeys(owner.app_, registrar, *this, owner.Notifications(), *owner.texts_) {}

  bool HiddenInTray() override {
    return main.minimizedToTray_ || !main.hwnd() || !IsWindowVisible(main.hwnd());
  }
  // The form the program has active: the thread's active window, else the last active pop-up
  // of the main window (a modal dialog while another program has the focus).
  HWND ActiveForm() const {
    HWND active = GetActiveWindow();
    if (!active && main.hwnd()) {
      active = GetLastActivePopup(main.hwnd());
      // A dialog that waits hidden for its next showing is no form in front.
      if (active && !IsWindowVisible(active)) active = main.hwnd();
    }
    return active;
  }
  bool OtherFormActive() override {
    HWND active = ActiveForm();
    return active && active != main.hwnd();
  }
  void PostDialogHotkey() override {
    if (HWND active = ActiveForm()) PostMessageW(active, WM_DLGHOTKEY, 0, 0);
  }
  void PlayHotkeyPressed() override { main.GetPlayer().PlayHotkeyPressed(); }

  TtvMain& main;
  WinHotkeyRegistrar registrar;
  GlobalHotkeys hotkeys;
};

void TtvMain::HotkeyPartsDeleter::operator()(HotkeyParts* parts) const { delete parts; }

void TtvMain::CreateHotkeys() { hotkeys_.reset(new HotkeyParts(*this)); }

GlobalHotkeys& TtvMain::Hotkeys() { return hotkeys_->hotkeys; }

void TtvMain::PlayHotkeyRegistration(bool registered) {
  if (hotkeys_) hotkeys_->hotkeys.SetPlayHotkeyRegistered(registered);
  if (onPlayHotkeyRegistration) onPlayHotkeyRegistration(registered);
}

void TtvMain::HotkeyPressed(WPARAM id) {
  if (hotkeys_) hotkeys_->hotkeys.OnHotkey(static_cast<uint16_t>(id));
}

}  // namespace tv
