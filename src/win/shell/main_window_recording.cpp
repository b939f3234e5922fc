// TtvMain: the recorder's ports.
#include <algorithm>
#include <functional>
#include <utility>

#include "hotkeys/global_hotkeys.h"
#include "hotkeys/hotkey_code.h"
#include "i18n/shared_texts.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"

namespace tv {

namespace {

// The main window's side of the recorder.
class MainWindowRecorderHost final : public RecorderHost {
 public:
  MainWindowRecorderHost(TtvMain& main, std::function<std::u16string()> hotkeyText)
      : main_(main), hotkeyText_(std::move(hotkeyText)) {}

  WindowHandle MainWindowHandle() override { return reinterpret_cast<WindowHandle>(main_.hwnd()); }
  std::u16string RecordHotkeyText() override { return hotkeyText_(); }
  bool StatusFontHas(char16_t c) override { return main_.StatusFontHas(c); }

 private:
  TtvMain& main_;
  std::function<std::u16string()> hotkeyText_;
};

}  // namespace

void TtvMain::CreateRecordingPorts() {
  // A recording started while the window is out of sight names the key that stops it.
  auto hotkeyText = [this]() -> std::u16string {
    if (!session_) return {};
    const uint16_t code = Hotkeys().RecHotkey();
    if (code == 0) return {};
    return HotkeyToText(code, CurrentSharedTexts(), &SystemKeyNames());
  };
  recording_ = std::make_unique<RecordingBinding>(
      std::make_unique<MainWindowRecorderHost>(*this, hotkeyText));
}

}  // namespace tv
