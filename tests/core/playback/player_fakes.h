#pragma once
// The world around the player for tests: a main window side that logs what it was asked, rows
// with a focus and a selection, feedback windows that remember their requests, and an input
// sink that notes when (in virtual time) each record went out and where it landed.
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_input_hook.h"
#include "fakes/fake_notifier.h"
#include "fakes/recording_input_sink.h"
#include "i18n/text_numbers.h"
#include "input/input_codes.h"
#include "macro/macro_document.h"
#include "platform/text_source.h"
#include "playback/player_ports.h"
#include "util/text.h"

namespace tv::testing {

// UI texts as "#n" followed by placeholders where the real text has them, so that tests see
// which text was chosen and what filled it.
class NumberedTexts final : public TextSource {
 public:
  std::u16string Text(int n) const override {
    static const std::map<int, const char*> placeholders = {
        {txt::WindowDoesNotFit, " %s"},
        {txt::WindowDidNotAppear, " %s"},
        {txt::WaitingForWindowBalloon, " %s"},
        {txt::NextActionIn, " %d"},
        {txt::StatusMoveMouseToStop, " %s"},
        {txt::StatusClickStopToEnd, " %s"},
        {txt::StatusPlayingPass, " %d/%d"},
        {txt::StatusWaitingForWindowTimeout, " %s %d/%d"},
        {txt::StatusWaitingForWindow, " %s %d"},
        {txt::StatusWaitingForPixelTimeout, " %d,%d %s %d/%d"},
        {txt::StatusWaitingForPixel, " %d,%d %s %d"}};
    auto it = placeholders.find(n);
    return Utf8ToUtf16("#" + std::to_string(n) + (it == placeholders.end() ? "" : it->second));
  }
};

class FakePlayerHost final : public PlayerHost {
 public:
  explicit FakePlayerHost(FakeClock& clock) : clock_(clock) {}
  std::vector<std::string> log;
  bool resetTimerRunning = false;
  int statusChanges = 0;
  // Runs on the reset timer's tick (the player's MouseResetTimerTimer).
  std::function<void()> onResetTimer;
  std::function<void()> onStatusChanged;

  void SetPlayHotkeyRegistered(bool r) override {
    log.push_back(r ? "hotkey registered" : "hotkey unregistered");
  }
  void EnableMouseResetTimer() override {
    if (resetTimerRunning) return;
    resetTimerRunning = true;
    const int generation = ++timerGeneration_;
    clock_.After(2000, [this, generation] {
      if (resetTimerRunning && generation == timerGeneration_ && onResetTimer) onResetTimer();
    });
  }
  void DisableMouseResetTimer() override { resetTimerRunning = false; }
  void SetPreciseTiming(bool on) override { log.push_back(on ? "precise on" : "precise off"); }
  void SignalCompletionEvent() override { log.push_back("completion event"); }
  bool ShutdownWindows(uint32_t flags) override {
    char buf[32];
    std::snprintf(buf, sizeof buf, "shutdown 0x%X", flags);
    log.push_back(buf);
    return true;
  }
  void StatusChanged() override {
    ++statusChanges;
    if (onStatusChanged) onStatusChanged();
  }

  // The log without the entries tests rarely care about.
  std::vector<std::string> Essential() const {
    std::vector<std::string> out;
    for (const auto& s : log)
      if (s.rfind("hotkey", 0) != 0 && s.rfind("unblock", 0) != 0 && s.rfind("precise", 0) != 0)
        out.push_back(s);
    return out;
  }

 private:
  FakeClock& clock_;
  int timerGeneration_ = 0;
};

// Rows as the document decides them, plus a focus and a selection the test sets; selecting a
// row focuses it, as the tree does.
class FakeRows final : public ActionRows {
 public:
  explicit FakeRows(const MacroDocument& doc) : doc_(doc) {}
  std::optional<size_t> focused;
  std::optional<std::pair<size_t, size_t>> selected;
  std::vector<size_t> selections;  // every SelectAction, in order
  std::function<void()> onSelect;  // what selecting costs (the view scrolling and repainting)

  bool HasRow(size_t index) override {
    if (index >= doc_.Count()) return false;
    const TMacroAction& a = doc_.At(index);
    if (!doc_.IsActionVisible(a)) return false;
    return !(a.ActionType() == atMouseMove && index > 0 &&
             doc_.At(index - 1).ActionType() == atMouseMove);
  }
  std::optional<size_t> FocusedAction() override { return focused; }
  std::optional<std::pair<size_t, size_t>> SelectedActions() override { return selected; }
  void SelectAction(size_t index) override {
    selections.push_back(index);
    if (onSelect) onSelect();
    if (HasRow(index)) {
      focused = index;
      selected = {{index, index}};
    }
  }

 private:
  const MacroDocument& doc_;
};

class FakeFeedback final : public FeedbackWindows {
 public:
  std::vector<std::string> log;
  std::vector<Point> lastPath;
  static std::string P(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  static std::string C(Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c);
    return buf;
  }
  void ShowCross(size_t action, Point p, Color pen) override {
    log.push_back("cross " + std::to_string(action) + " at " + P(p) + " " + C(pen));
  }
  void ShowPath(size_t action, PathShape shape, const std::vector<Point>& points, Point offset,
                Color pen) override {
    lastPath = points;
    log.push_back("path " + std::to_string(action) + " shape " +
                  std::to_string(static_cast<int>(shape)) + " from " + P(points.front()) + " to " +
                  P(points.back()) + " offset " + P(offset) + " " + C(pen));
  }
  void ShowPixelMark(size_t action, Point p, bool autoHide, Color awaited) override {
    log.push_back("pixel " + std::to_string(action) + " at " + P(p) +
                  (autoHide ? " preview " : " blinking ") + C(awaited));
  }
  void HidePixelMark() override { log.push_back("hide pixel"); }
  void HideAll() override { log.push_back("hide all"); }
};

// What a synthesised record did, decoded: where it landed and when it went out.
struct SentEvent {
  uint64_t at = 0;
  std::string what;  // "move", "down 1", "up 1", "wheel 120", "key down 0x41", ...
  Point point;       // absolute mouse events: the pixel they land on
  uintptr_t marker = 0;
  std::string Text() const {
    return what + (what == "move" || what.rfind("down", 0) == 0 || what.rfind("up", 0) == 0
                       ? " " + std::to_string(point.x) + "," + std::to_string(point.y)
                       : std::string());
  }
};

class TimedSink final : public InputSink {
 public:
  TimedSink(FakeClock& clock, FakeDesktop& desktop) : clock_(clock), desktop_(desktop) {}
  std::vector<SentEvent> events;
  std::vector<std::string> blockLog;
  // Each record takes this long to send (a slow system).
  uint32_t costMs = 0;

  bool Send(const InputRecord& record) override {
    SentEvent e;
    e.at = clock_.now;
    if (const auto* m = std::get_if<MouseInput>(&record)) {
      e.marker = m->extraInfo;
      const Rect desk = desktop_.VirtualScreen();
      if (m->flags & mouse_flags::kAbsolute) {
        e.point = {static_cast<int32_t>(desk.left + int64_t{m->dx} * desk.Width() / 65536),
                   static_cast<int32_t>(desk.top + int64_t{m->dy} * desk.Height() / 65536)};
        desktop_.cursor = e.point;
      } else {
        // Relative moves go by their distance; buttons land where the pointer is.
        if (m->flags & mouse_flags::kMove) desktop_.cursor = desktop_.cursor + Point{m->dx, m->dy};
        e.point = desktop_.cursor;
      }
      e.what = Describe(*m);
    } else {
      const auto& k = std::get<KeyboardInput>(record);
      e.marker = k.extraInfo;
      char buf[48];
      std::snprintf(buf, sizeof buf, "key %s 0x%02X", (k.flags & key_flags::kKeyUp) ? "up" : "down",
                    k.vk);
      e.what = buf;
    }
    events.push_back(e);
    if (costMs) clock_.now += costMs;
    return true;
  }
  bool BlockInput(bool block) override {
    blockLog.push_back(block ? "block" : "unblock");
    return true;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.Text());
    return out;
  }
  std::vector<SentEvent> Buttons() const {
    std::vector<SentEvent> out;
    for (const auto& e : events)
      if (e.what.rfind("down", 0) == 0 || e.what.rfind("up", 0) == 0) out.push_back(e);
    return out;
  }

 private:
  static std::string Describe(const MouseInput& m) {
    using namespace mouse_flags;
    struct B {
      uint32_t down, up;
      int code;
    } buttons[] = {{kLeftDown, kLeftUp, 1}, {kRightDown, kRightUp, 2}, {kMiddleDown, kMiddleUp, 4}};
    for (const B& b : buttons) {
      if (m.flags & b.down) return "down " + std::to_string(b.code);
      if (m.flags & b.up) return "up " + std::to_string(b.code);
    }
    if (m.flags & kXDown) return "down " + std::to_string(4 + m.mouseData);
    if (m.flags & kXUp) return "up " + std::to_string(4 + m.mouseData);
    if (m.flags & (kWheel | kHWheel))
      return std::string(m.flags & kWheel ? "wheel " : "hwheel ") +
             std::to_string(static_cast<int32_t>(m.mouseData));
    return "move";
  }
  FakeClock& clock_;
  FakeDesktop& desktop_;
};

}  // namespace tv::testing
