#pragma once
// The notifier for tests: the rule between box and balloon runs as in the program, over a tray
// and a main window that only note what was shown. Where the window stands, the switches and
// the settings are fields the test sets.
#include <cstdint>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "platform/notifier.h"
#include "util/text.h"

namespace tv::testing {

class FakeNotifier final : public Notifier {
 public:
  struct Balloon {
    std::string text;  // empty: hides
    TBubbleType type;
    uint32_t timeoutMs;
    uint64_t at;  // virtual time, with a clock
  };
  struct Box {
    std::u16string text, caption;
    uint32_t flags;
  };

  FakeNotifier() = default;
  explicit FakeNotifier(FakeClock& clock) : clock_(&clock) {}

  bool silent = false;
  bool visible = true;
  bool bubbleHints = true;
  bool balloonTips = true;
  bool tray = true;
  std::vector<Balloon> balloons;
  std::vector<Box> boxes;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& b : balloons) out.push_back(b.text);
    return out;
  }
  std::vector<std::u16string> BalloonTexts() const {
    std::vector<std::u16string> out;
    for (const auto& b : balloons) out.push_back(Utf8ToUtf16(b.text));
    return out;
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
  }

 private:
  bool Silent() override { return silent; }
  bool MainWindowVisible() override { return visible; }
  bool BubbleHints() override { return bubbleHints; }
  bool BalloonTipsOn() override { return balloonTips; }
  bool HasTray() override { return tray; }
  void TrayBalloon(const std::u16string& text, TBubbleType type, uint32_t ms) override {
    balloons.push_back({Utf16ToUtf8(text), type, ms, clock_ ? clock_->now : 0});
  }
  void ShowMessageBox(const std::u16string& text, const std::u16string& caption,
                      uint32_t flags) override {
    boxes.push_back({text, caption, flags});
  }

  FakeClock* clock_ = nullptr;
};

}  // namespace tv::testing
