// TtvMain: the three global hotkeys' ports (start/stop recording, new recording, play),
// registered for this window, and WM_HOTKEY.
#include "hotkeys/global_hotkeys.h"
#include "app/messages.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/shell/main_window.h"

namespace tv {

struct TtvMain::HotkeyParts final : HotkeyRegistrar, HotkeyWindowPort {
  explicit HotkeyParts(TtvMain& owner) : main(owner) {}

  // Registered for the window; the hotkeys are set only once it exists.
  bool RegisterHotkeyCode(uint16_t code) override {
    return tv::RegisterHotkeyCode(main.hwnd(), code);
  }
  void UnregisterHotkeyCode(uint16_t code) override {
    tv::UnregisterHotkeyCode(main.hwnd(), code);
  }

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

  TtvMain& main;
};

void TtvMain::HotkeyPartsDeleter::operator()(HotkeyParts* parts) const { delete parts; }

void TtvMain::CreateHotkeyPorts() { hotkeys_.reset(new HotkeyParts(*this)); }

HotkeyRegistrar& TtvMain::HotkeyRegistrarPort() { return *hotkeys_; }
HotkeyWindowPort& TtvMain::HotkeyWindow() { return *hotkeys_; }

void TtvMain::HotkeyPressed(WPARAM id) { Hotkeys().OnHotkey(static_cast<uint16_t>(id)); }

}  // namespace tv
