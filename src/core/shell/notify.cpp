#include "shell/notify.h"

#include "platform/notifier.h"

namespace tv {

void Notifier::Notify(const std::u16string& text, const std::u16string& caption, uint32_t flags,
                      uint32_t timeoutMs) {
  Deliver(ChooseNotification(Silent(), MainWindowVisible(), BubbleHints()), text, caption, flags,
          timeoutMs);
}

void Notifier::NotifyAnywhere(const std::u16string& text, const std::u16string& caption,
                              uint32_t flags, uint32_t timeoutMs) {
  // Whether the window can be seen does not matter here: only whether a balloon would be.
  const bool balloons = BubbleHints() && BalloonTipsOn();
  Deliver(ChooseNotification(Silent(), false, balloons), text, caption, flags, timeoutMs);
}

void Notifier::Deliver(NotifyVia via, const std::u16string& text, const std::u16string& caption,
                       uint32_t flags, uint32_t timeoutMs) {
  // Without a tray icon a balloon would be lost: the box says it all the same.
  if (via == NotifyVia::Balloon && !HasTray()) via = NotifyVia::MessageBox;
  switch (via) {
    case NotifyVia::Nothing: return;
    case NotifyVia::MessageBox: ShowMessageBox(text, caption, flags); return;
    case NotifyVia::Balloon: TrayBalloon(text, btNone, timeoutMs); return;
  }
}

}  // namespace tv
