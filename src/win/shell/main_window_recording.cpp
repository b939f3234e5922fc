// TtvMain: the recorder, connected to the commands, the hook and the tree.
#include "hotkeys/global_hotkeys.h"
#include "hotkeys/hotkey_code.h"
#include "i18n/shared_texts.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"

namespace tv {

void TtvMain::CreateRecording() {
  recording_ = std::make_unique<RecordingBinding>(*this);
  // A recording started while the window is out of sight names the key that stops it.
  recording_->recordHotkeyText = [this]() -> std::u16string {
    if (!hotkeys_) return {};
    const uint16_t code = Hotkeys().RecHotkey();
    if (code == 0) return {};
    return HotkeyToText(code, CurrentSharedTexts(), &SystemKeyNames());
  };
}

}  // namespace tv
