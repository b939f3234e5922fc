#include "playback/waits.h"

#include <optional>
#include <utility>
#include <vector>

#include "playback/playback_wait.h"
#include "playback/wildcard.h"
#include "playback/window_placement.h"
#include "playback/window_text.h"

namespace tv {

namespace {

constexpr uint32_t kFocusSettleMs = 300;  // before a found window is brought to the front
constexpr uint32_t kWindowPollMs = 2;     // between searches for a window
constexpr uint32_t kPixelPollMs = 1;      // between reads of a pixel

// Tells the host what a wait waits for while it lasts, and that it ended however it ends.
class ProgressReport {
 public:
  ProgressReport(WaitHost& host, Clock& clock, WaitStatus status, const Timeout& timeout)
      : host_(host), clock_(clock), status_(std::move(status)), start_(clock.NowMs()) {
    if (timeout.applies) status_.timeoutMs = timeout.ms;
    Tell();
  }
  ~ProgressReport() { host_.WaitProgress(nullptr); }
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;
  void Tell() {
    status_.elapsedMs = clock_.NowMs() - start_;
    host_.WaitProgress(&status_);
  }

 private:
  WaitHost& host_;
  Clock& clock_;
  WaitStatus status_;
  uint64_t start_;
};

}  // namespace

WindowHandle PlaybackWaits::FindTargetWindow(std::u16string_view /*exe*/, std::u16string_view title,
                                             std::u16string_view className) {
  // An empty class means any class, never the class named "".
  const std::optional<std::u16string_view> cls =
      className.empty() ? std::nullopt : std::optional(className);
  if (!title.empty() && (title.front() == u'*' || title.back() == u'*')) {
    for (WindowHandle w : desktop_.TopLevelWindows()) {
      if (!desktop_.IsWindowVisible(w)) continue;
      if (!MatchWildcard(title, desktop_.WindowTitle(w))) continue;
      if (cls && !MatchWildcard(*cls, desktop_.WindowClass(w))) continue;
      return w;
    }
    return kNoWindow;
  }
  if (!cls && title.empty()) return kNoWindow;
  if (WindowHandle w = desktop_.FindVisibleWindow(cls, title)) return w;
  if (cls) return desktop_.FindVisibleWindow(cls, std::nullopt);
  return kNoWindow;
}

WaitResult PlaybackWaits::FocusWindowAction(const FocusWindowRequest& request) {
  if (!options_.showFocus) return WaitResult::kGoOn;
  offset_ = {};
  const std::optional<WindowText> parts = WindowText::Parse(request.text);
  if (!parts) return WaitResult::kBadWindowText;

  WindowHandle w = FindTargetWindow(parts->exe, parts->title, parts->className);
  if (!w) host_.ShowWindowWaitBalloon(parts->DisplayName());

  const Timeout timeout = Timeout::FromWord(request.timeoutWord);
  const uint64_t start = clock_.NowMs();
  std::optional<ProgressReport> progress;
  if (!w) {
    WaitStatus status;
    status.windowName = parts->DisplayName();
    progress.emplace(host_, clock_, std::move(status), timeout);
  }
  for (;;) {
    if (w || !host_.Running()) {
      progress.reset();
      if (!host_.IsPaused()) host_.HideBalloon();
      if (!host_.Running()) return WaitResult::kGoOn;
      PlaybackWait(clock_, host_, kFocusSettleMs);
      // A minimized window would stay an icon when activated, and the clicks meant for it
      // would land on whatever lies below.
      if (desktop_.IsMinimized(w)) desktop_.ShowWindow(w, ShowCommand::kRestore);
      if (desktop_.IsWindowVisible(w) && desktop_.IsWindowEnabled(w) &&
          desktop_.ForegroundWindow() != w && !(desktop_.WindowStyle(w) & kStylePopup))
        desktop_.SetForegroundWindow(w);
      return PlaceWindow(w, request);
    }
    if (timeout.Expired(clock_.NowMs() - start)) return timeout.ResultWhenExpired();
    clock_.Sleep(kWindowPollMs);
    if (!clock_.ProcessMessages()) {  // the program is closing: end the wait as Stop does
      host_.HideBalloon();
      return WaitResult::kGoOn;
    }
    w = FindTargetWindow(parts->exe, parts->title, parts->className);
    if (progress) progress->Tell();
  }
}

WaitResult PlaybackWaits::PlaceWindow(WindowHandle w, const FocusWindowRequest& request) {
  std::optional<Rect> current = desktop_.WindowRect(w);
  if (!current) return WaitResult::kGoOn;  // the window went away meanwhile
  const Rect& recorded = request.recorded;
  Point origin = current->Origin();

  if (options_.fixWindowRect) {
    bool placed = false;
    if (request.maximize) {
      desktop_.ShowWindow(w, ShowCommand::kShowMaximized);
      current = desktop_.WindowRect(w);
      if (!current) return WaitResult::kGoOn;
      origin = current->Origin();
      // A maximized window is where the system puts it on its monitor; moving it would undo
      // the maximizing the action asks for.
      placed = desktop_.IsMaximized(w);
    }
    if (!placed) {
      const std::vector<MonitorInfo> monitors = desktop_.Monitors();
      const std::optional<MonitorInfo> nearest = desktop_.MonitorOfWindow(w);
      const Rect nearestArea =
          nearest ? nearest->workArea : (monitors.empty() ? Rect{} : monitors.front().workArea);
      const PlacementPlan plan =
          PlanWindowPlacement(*current, recorded, request.maximize, monitors, nearestArea);
      if (!plan.fits) return WaitResult::kCannotPlace;
      if (plan.moveTo) {
        if (plan.showNormalFirst) desktop_.ShowWindow(w, ShowCommand::kShowNormal);
        desktop_.MoveWindow(w, *plan.moveTo);
      }
      origin = plan.origin;
    }
  }
  offset_ = origin - recorded.Origin();
  return WaitResult::kGoOn;
}

bool PlaybackWaits::PixelMatches(Point p, int32_t colour) {
  // A negative colour is no COLORREF and never matches; kInvalidColor (outside the screen)
  // never equals a valid one.
  return colour >= 0 && desktop_.PixelColor(p) == static_cast<Color>(colour);
}

WaitResult PlaybackWaits::WaitForPixel(const PixelWaitRequest& request) {
  const Point p = ApplyWindowOffset(request.point);
  if (PixelMatches(p, request.colour)) return WaitResult::kGoOn;

  host_.ShowPixelWaitBalloon();
  host_.ShowPixelIndicator(p);
  const Timeout timeout = Timeout::FromWord(request.timeoutWord);
  const uint64_t start = clock_.NowMs();
  WaitResult result = WaitResult::kGoOn;
  WaitStatus status;
  status.kind = WaitStatus::Kind::kPixel;
  status.pixel = p;
  status.colour = request.colour;
  std::optional<ProgressReport> progress(std::in_place, host_, clock_, std::move(status), timeout);
  while (host_.Running()) {
    if (PixelMatches(p, request.colour)) break;
    if (timeout.Expired(clock_.NowMs() - start)) {
      result = timeout.ResultWhenExpired();
      break;
    }
    if (!clock_.ProcessMessages()) break;  // the program is closing
    // Reading the screen again at once would keep a processor core busy for the whole wait.
    clock_.Sleep(kPixelPollMs);
    progress->Tell();
  }
  progress.reset();
  host_.HidePixelIndicator();
  if (!host_.IsPaused()) host_.HideBalloon();
  return result;
}

}  // namespace tv
