/*
 * Plays the Desktop through public fields: tests set up monitors, a window list in z-order, the
 * cursor, a pixel function and key tables, then read back the recorded writes and the log. Window
 * queries look the handle up with Find and answer false, zero, empty or nullopt for an unknown
 * one. ShowWindow and MoveWindow keep a window's current and restore rectangles in step the way
 * maximizing and restoring need. These two and SetForegroundWindow append a line to the log before
 * acting, so even failed calls leave a trace in call order.
 */
#pragma once
// A desktop made up for tests: monitors, top-level windows in z-order, pixels, a keyboard
// layout and the pointer settings. Window operations behave as Windows does in the respects the
// core relies on, and each one is logged.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace tv::testing {

// Builds a Rect from an origin and a size; the brace form used elsewhere in this file takes left,
// top, right and bottom instead.
inline Rect At(int32_t left, int32_t top, int32_t width, int32_t height) {
  return Rect::FromOriginSize({left, top}, {width, height});
}

struct FakeWindow {
  WindowHandle handle = kNoWindow;
  std::u16string title;
  std::u16string className;
  std::u16string exe = u"app.exe";
  Rect rect{100, 100, 500, 400};
  uint32_t style = kStyleVisible;
  bool enabled = true;
  bool maximized = false;
  bool minimized = false;
  uint32_t threadId = 7;
  uint32_t processId = 70;
  Rect normalRect;  // where it goes when restored from maximized
};

class FakeDesktop : public Desktop {
 public:
  FakeDesktop() {
    // One monitor whose work area is 40 pixels shorter than its 1920x1080 bounds.
    monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true});
    vkToScan = {{0x09, 0x0F}, {0x0D, 0x1C}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38}, {0x2E, 0x53},
                {0x41, 0x1E}, {0x42, 0x30}, {0x5B, 0x5B}, {0x5C, 0x5C}, {0xA0, 0x2A}, {0xA1, 0x36},
                {0xA2, 0x1D}, {0xA3, 0x1D}, {0xA4, 0x38}, {0xA5, 0x38}};
  }

  // --- State tests set up and inspect
  Point cursor{0, 0};
  // A nullopt here stands for a setting that can't be read; the matching setter then records the
  // write and fails.
  std::optional<int32_t> pointerSpeed = 14;
  std::optional<MouseAcceleration> acceleration = MouseAcceleration{6, 10, 1};
  std::vector<int32_t> pointerSpeedWrites;
  std::vector<MouseAcceleration> accelerationWrites;
  std::vector<MonitorInfo> monitors;
  std::vector<FakeWindow> windows;  // z-order, topmost first
  WindowHandle foreground = kNoWindow;
  // When true, every SetForegroundWindow call fails but is still logged.
  bool refuseForeground = false;
  // Called only for points inside some monitor; by default every such pixel is Color{0}.
  std::function<Color(Point)> pixel = [](Point) { return Color{0}; };
  std::map<uint16_t, int16_t> keyStates;
  std::map<uint32_t, uint32_t> vkToScan;
  std::map<char16_t, int16_t> vkScanOf;  // VkKeyScan answers; missing = -1
  KeyboardLayout layout = 0x04090409;
  // Per-thread layouts that take precedence over layout in KeyboardLayoutOfThread.
  std::map<uint32_t, KeyboardLayout> layoutOfThread;
  std::vector<std::string> log;  // window operations in order

  // Adds a visible window below the existing ones; returns its handle.
  WindowHandle AddWindow(std::u16string title, std::u16string className, Rect rect) {
    FakeWindow w;
    // Handles start at 0x100 and only grow, so a handle is never reused within one desktop.
    w.handle = nextHandle_++;
    w.title = std::move(title);
    w.className = std::move(className);
    w.rect = rect;
    w.normalRect = rect;
    windows.push_back(std::move(w));
    return windows.back().handle;
  }
  FakeWindow* Find(WindowHandle h) {
    for (auto& w : windows)
      if (w.handle == h) return &w;
    return nullptr;
  }
  FakeWindow& Window(WindowHandle h) { return *Find(h); }
  // The work area Windows would maximize a window into: its monitor's, with the frame hanging
  // over by 8 pixels.
  static Rect MaximizedRectFor(const Rect& workArea) {
    // For the default work area {0,0,1920,1040} this gives {-8,-8,1928,1048}.
    return {workArea.left - 8, workArea.top - 8, workArea.right + 8, workArea.bottom + 8};
  }

  // --- Desktop
  Point CursorPos() override { return cursor; }
  bool SetCursorPos(Point p) override {
    cursor = p;
    return true;
  }
  std::optional<int32_t> PointerSpeed() override { return pointerSpeed; }
  bool SetPointerSpeed(int32_t speed) override {
    pointerSpeedWrites.push_back(speed);
    // The write is recorded even when the speed can't be read, but then the value stays unset and
    // the call fails.
    if (pointerSpeed) pointerSpeed = speed;
    return pointerSpeed.has_value();
  }
  std::optional<MouseAcceleration> GetMouseAcceleration() override { return acceleration; }
  bool SetMouseAcceleration(const MouseAcceleration& value) override {
    accelerationWrites.push_back(value);
    if (acceleration) acceleration = value;
    return acceleration.has_value();
  }

  Rect VirtualScreen() override {
    // The union of all monitor bounds: the default monitor plus a second at {-1280,0,0,1024} gives
    // {-1280,0,1920,1080}. With no monitors the result is an empty Rect.
    if (monitors.empty()) return {};
    Rect r = monitors.front().bounds;
    for (const auto& m : monitors) {
      r.left = std::min(r.left, m.bounds.left);
      r.top = std::min(r.top, m.bounds.top);
      r.right = std::max(r.right, m.bounds.right);
      r.bottom = std::max(r.bottom, m.bounds.bottom);
    }
    return r;
  }
  std::vector<MonitorInfo> Monitors() override { return monitors; }
  std::optional<MonitorInfo> MonitorOfWindow(WindowHandle h) override {
    const FakeWindow* w = Find(h);
    if (!w || monitors.empty()) return std::nullopt;
    const MonitorInfo* best = nullptr;
    int64_t bestArea = 0;
    // Picks the monitor with the largest intersection, with the product taken in 64 bits; the
    // strict comparison keeps the earlier monitor on a tie. A window {1800,100,2200,500} across
    // monitors split at x=1920 overlaps them by widths 120 and 280, so the second wins.
    for (const auto& m : monitors) {
      const int64_t iw =
          std::min(w->rect.right, m.bounds.right) - std::max(w->rect.left, m.bounds.left);
      const int64_t ih =
          std::min(w->rect.bottom, m.bounds.bottom) - std::max(w->rect.top, m.bounds.top);
      if (iw > 0 && ih > 0 && iw * ih > bestArea) {
        bestArea = iw * ih;
        best = &m;
      }
    }
    if (best) return *best;
    // No overlap: the monitor whose centre is nearest.
    auto dist = [&](const MonitorInfo& m) {
      // Squared distance between centres, with integer halving; only the ordering matters, so no
      // square root is taken.
      const int64_t dx = (m.bounds.left + m.bounds.right) / 2 - (w->rect.left + w->rect.right) / 2;
      const int64_t dy = (m.bounds.top + m.bounds.bottom) / 2 - (w->rect.top + w->rect.bottom) / 2;
      return dx * dx + dy * dy;
    };
    return *std::min_element(monitors.begin(), monitors.end(),
                             [&](const auto& a, const auto& b) { return dist(a) < dist(b); });
  }
  Color PixelColor(Point p) override {
    // Points outside every monitor give kInvalidColor without calling pixel.
    for (const auto& m : monitors)
      if (m.bounds.Contains(p)) return pixel(p);
    return kInvalidColor;
  }

  WindowHandle FindVisibleWindow(std::optional<std::u16string_view> className,
                                 std::optional<std::u16string_view> title) override {
    for (const auto& w : windows) {
      // Walks in z-order, so the topmost match wins; hidden windows are skipped but minimized ones
      // are not. Class names match ignoring ASCII case, titles must match exactly, and an absent
      // filter matches anything.
      if (!(w.style & kStyleVisible)) continue;
      if (className && !SameAscii(*className, w.className)) continue;
      if (title && *title != w.title) continue;
      return w.handle;
    }
    return kNoWindow;
  }
  std::vector<WindowHandle> TopLevelWindows() override {
    std::vector<WindowHandle> out;
    for (const auto& w : windows) out.push_back(w.handle);
    return out;
  }
  bool IsWindow(WindowHandle h) override { return Find(h) != nullptr; }
  std::u16string WindowTitle(WindowHandle h) override { return Find(h) ? Find(h)->title : u""; }
  std::u16string WindowClass(WindowHandle h) override { return Find(h) ? Find(h)->className : u""; }
  std::optional<Rect> WindowRect(WindowHandle h) override {
    if (const FakeWindow* w = Find(h)) return w->rect;
    return std::nullopt;
  }
  uint32_t WindowStyle(WindowHandle h) override { return Find(h) ? Find(h)->style : 0; }
  bool IsWindowVisible(WindowHandle h) override {
    return Find(h) && (Find(h)->style & kStyleVisible);
  }
  bool IsWindowEnabled(WindowHandle h) override { return Find(h) && Find(h)->enabled; }
  bool IsMinimized(WindowHandle h) override { return Find(h) && Find(h)->minimized; }
  bool IsMaximized(WindowHandle h) override { return Find(h) && Find(h)->maximized; }
  std::optional<WindowPlacement> GetWindowPlacement(WindowHandle h) override {
    const FakeWindow* w = Find(h);
    if (!w) return std::nullopt;
    // The saved normal rectangle is reported while maximized or minimized, the current one
    // otherwise.
    return WindowPlacement{w->maximized   ? ShowCommand::kShowMaximized
                           : w->minimized ? ShowCommand::kShowMinimized
                                          : ShowCommand::kShowNormal,
                           w->maximized || w->minimized ? w->normalRect : w->rect};
  }
  WindowHandle ForegroundWindow() override { return foreground; }
  // The topmost visible window that contains the point.
  WindowHandle RootWindowAt(Point p) override {
    for (const auto& w : windows)
      if ((w.style & kStyleVisible) && !w.minimized && w.rect.Contains(p)) return w.handle;
    return kNoWindow;
  }
  bool SetForegroundWindow(WindowHandle h) override {
    // Logged before the checks, so refused attempts and unknown handles appear in the log too.
    log.push_back("foreground " + Name(h));
    if (refuseForeground || !Find(h)) return false;
    foreground = h;
    return true;
  }
  bool ShowWindow(WindowHandle h, ShowCommand command) override {
    log.push_back("show " + Name(h) + " " + std::to_string(static_cast<int>(command)));
    FakeWindow* w = Find(h);
    if (!w) return false;
    // The normal rectangle is saved only from a window that isn't minimized; a minimized one keeps
    // the rectangle already saved.
    if (command == ShowCommand::kShowMaximized && !w->maximized) {
      if (!w->minimized) w->normalRect = w->rect;
      w->maximized = true;
      w->minimized = false;
      w->rect = MaximizedRectFor(MonitorOfWindow(h)->workArea);
    } else if ((command == ShowCommand::kShowNormal || command == ShowCommand::kRestore) &&
               (w->maximized || w->minimized)) {
      w->maximized = w->minimized = false;
      w->rect = w->normalRect;
    }
    return true;
  }
  bool MoveWindow(WindowHandle h, const Rect& r) override {
    char buf[96];
    // A move to {10,20,310,220} of a window titled Note logs "move 'Note' 10,20 300x200".
    std::snprintf(buf, sizeof buf, " %d,%d %dx%d", r.left, r.top, r.Width(), r.Height());
    log.push_back("move " + Name(h) + buf);
    FakeWindow* w = Find(h);
    if (!w) return false;
    w->rect = r;
    // A maximized window keeps its restore rectangle, so moving it doesn't change where restoring
    // puts it.
    if (!w->maximized) w->normalRect = r;
    return true;
  }
  uint32_t WindowThreadId(WindowHandle h) override { return Find(h) ? Find(h)->threadId : 0; }
  uint32_t WindowProcessId(WindowHandle h) override { return Find(h) ? Find(h)->processId : 0; }
  std::u16string WindowExeName(WindowHandle h) override { return Find(h) ? Find(h)->exe : u""; }

  uint32_t MapKeyCode(uint32_t code, KeyMapType type) override {
    if (type == KeyMapType::kVkToVsc) {
      auto it = vkToScan.find(code);
      return it == vkToScan.end() ? 0 : it->second;
    }
    if (type == KeyMapType::kVscToVk || type == KeyMapType::kVscToVkEx) {
      // The reverse lookup returns the first code, in ascending order, whose scan code matches,
      // skipping 0x10, 0x11 and 0x12. With the default table, scan 0x2A gives 0xA0 and 0x1D gives
      // 0xA2. Unknown codes and other map types give 0.
      for (const auto& [vk, scan] : vkToScan)
        if (scan == code && vk != 0x10 && vk != 0x11 && vk != 0x12) return vk;
    }
    return 0;
  }
  KeyboardLayout KeyboardLayoutOfThread(uint32_t threadId) override {
    auto it = layoutOfThread.find(threadId);
    // Threads without an entry use layout.
    return it == layoutOfThread.end() ? layout : it->second;
  }
  int16_t KeyForChar(char16_t c, KeyboardLayout l) override {
    // Only the default layout has answers; any other layout, like a character missing from
    // vkScanOf, gives -1.
    if (l != layout) return -1;
    auto it = vkScanOf.find(c);
    return it == vkScanOf.end() ? int16_t{-1} : it->second;
  }
  int16_t KeyState(uint16_t vkCode) override {
    auto it = keyStates.find(vkCode);
    // Keys never set read as 0.
    return it == keyStates.end() ? int16_t{0} : it->second;
  }
  char16_t UpperChar(char16_t c) override {
    // Only ASCII letters are upper-cased; every other character comes back unchanged.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  }

 private:
  // Compares strings of equal length, folding only ASCII A to Z to lower case.
  static bool SameAscii(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      auto lo = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
      if (lo(a[i]) != lo(b[i])) return false;
    }
    return true;
  }
  std::string Name(WindowHandle h) {
    const FakeWindow* w = Find(h);
    std::string s;
    if (w)
      for (char16_t c : w->title) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return w ? "'" + s + "'" : "gone";
  }
  WindowHandle nextHandle_ = 0x100;
};

}  // namespace tv::testing
