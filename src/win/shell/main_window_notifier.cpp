// TtvMain: how the program tells the user something — the tray's balloons and the message boxes
// the notification rule chooses instead of one.
#include <windows.h>

#include "platform/notifier.h"
#include "shell/notify.h"
#include "win/shell/main_window.h"

namespace tv {

class TtvMain::WinNotifier final : public Notifier {
 public:
  explicit WinNotifier(TtvMain& main) : main_(main) {}

 private:
  bool Silent() override { return main_.app_.IsSilent(); }
  bool MainWindowVisible() override {
    return main_.IsMainWindowVisible() && !main_.minimizedToTray_;
  }
  bool BubbleHints() override { return main_.fdoBubbleHints; }
  bool BalloonTipsOn() override {
    DWORD value = 1, size = sizeof value, type = 0;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced",
        L"EnableBalloonTips", RRF_RT_REG_DWORD, &type, &value, &size);
    return status != ERROR_SUCCESS || value == 1;
  }
  // The tray connects its receiver once its icon is there (a test may connect its own).
  bool HasTray() override { return static_cast<bool>(main_.onBalloon); }
  void TrayBalloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs) override {
    main_.lastBalloon_ = text;
    if (main_.onBalloon) main_.onBalloon(text, type, timeoutMs);
  }
  void ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                      uint32_t flags) override {
    main_.ShowMessage(text, caption, flags);
  }

  TtvMain& main_;
};

void TtvMain::NotifierDeleter::operator()(WinNotifier* notifier) const { delete notifier; }

void TtvMain::CreateNotifier() { notifier_.reset(new WinNotifier(*this)); }

Notifier& TtvMain::Notifications() { return *notifier_; }

void TtvMain::Notify(const std::u16string& text, const std::u16string& caption, uint32_t flags) {
  notifier_->Notify(text, caption, flags, kBalloonMs);
}

}  // namespace tv
