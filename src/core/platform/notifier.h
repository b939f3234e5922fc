#pragma once
// How the program tells the user something outside of its dialogs: tray balloons, and messages
// that become a message box or a tray balloon depending on where the user can see them. The
// subsystems call the public operations; the platform supplies the primitives underneath, and
// the rule between box and balloon (ChooseNotification) is applied here alone, so that every
// message of the program follows it alike.
#include <cstdint>
#include <string>

namespace tv {

enum class NotifyVia;

// What a tray balloon is about; a click on it acts by the type.
enum TBubbleType : uint8_t { btNone, btBadWnd, btBadPixel, btMainWnd, btKeyPaused, btMousePaused };

class Notifier {
 public:
  virtual ~Notifier() = default;

  // A tray balloon under the program's title (the tray shows it while balloon hints are on);
  // nothing with -silent. An empty text hides the balloon that shows.
  void ShowBalloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs) {
    if (!text.empty() && Silent()) return;
    TrayBalloon(text, type, timeoutMs);
  }
  void HideBalloon() { TrayBalloon({}, btNone, 0); }

  // A message about something the user did not just ask for: nothing with -silent; a message
  // box with the caption and the message-box flags while the main window can be seen or balloon
  // hints are off; otherwise a tray balloon for `timeoutMs`.
  void Notify(const std::u16string& text, const std::u16string& caption, uint32_t flags,
              uint32_t timeoutMs);
  // A message the user waits for (the answer to a check the user started, a warning at start):
  // a tray balloon even while the main window can be seen, as long as balloons are shown at
  // all — balloon hints on and Windows' balloon tips on; otherwise the message box. Nothing
  // with -silent.
  void NotifyAnywhere(const std::u16string& text, const std::u16string& caption, uint32_t flags,
                      uint32_t timeoutMs);

 private:
  // --- What the platform supplies.
  // Started with -silent.
  virtual bool Silent() = 0;
  virtual bool MainWindowVisible() = 0;
  // The setting ShowBubbleHints of section UI.
  virtual bool BubbleHints() = 0;
  // Windows' own switch for balloon tips ("EnableBalloonTips").
  virtual bool BalloonTipsOn() = 0;
  // Whether a tray icon is there to show a balloon at all.
  virtual bool HasTray() = 0;
  virtual void TrayBalloon(const std::u16string& text, TBubbleType type, uint32_t timeoutMs) = 0;
  virtual void ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                              uint32_t flags) = 0;

  void Deliver(NotifyVia via, const std::u16string& text, const std::u16string& caption,
               uint32_t flags, uint32_t timeoutMs);
};

}  // namespace tv
