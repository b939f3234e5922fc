// The recorder's cost per hook event for a gaming mouse: a sustained stream of 1000 events per
// second (virtual time), moving continuously, with a click every two seconds and a wheel turn
// every five, into an empty document and into one that already holds a two-hour recording.
// Each event is timed on its own; the counters give the median, the 99th percentile and the
// worst event in nanoseconds (the budget is the event interval, 1,000,000 ns). "actions" is
// what the minute of mouse work became.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "app/app.h"
#include "bench_seams.h"
#include "app/messages.h"
#include "editor/macro_tree_model.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop.h"
#include "fakes/fake_input_hook.h"
#include "fakes/fake_notifier.h"
#include "platform/main_window_port.h"
#include "recording/recorder.h"

namespace {

using namespace tv;

class Host : public RecorderHost {
 public:
  WindowHandle main = kNoWindow;
  WindowHandle MainWindowHandle() override { return main; }
  std::u16string RecordHotkeyText() override { return {}; }
};

struct Setup {
  tvbench::QuietPort port{1};
  App app{port};
  tvbench::FixedTexts texts;
  MacroTreeModel tree{app, app.Document, texts};
  tvbench::QuietView view;
  testing::FakeDesktop desktop;
  testing::FakeClock clock;
  testing::FakeInputHook hook;
  testing::FakeNotifier notifier;
  Host host;
  Recorder recorder{app, tree, desktop, clock, hook, notifier, host, texts};

  Setup(bool saveMousePath, size_t existingActions) {
    tree.SetView(&view);
    tree.hooks.nowMs = [this] { return clock.now; };
    host.main = desktop.AddWindow(u"Tavolix", u"TtvMain", {0, 0, 400, 300});
    desktop.Window(host.main).threadId = 1;
    desktop.AddWindow(u"Game", u"GameWindow", {-1920, 0, 1920, 1080});
    desktop.foreground = desktop.windows.back().handle;
    desktop.cursor = {800, 500};
    app.Document.SaveMousePath = saveMousePath;
    std::vector<std::unique_ptr<TMacroAction>> list;
    for (size_t i = 0; i < existingActions; ++i) {
      auto a = std::make_unique<TMacroAction>(i % 3 == 0 ? atClick : atMouseMove);
      a->fParam1 = a->ActionType() == atClick ? kButtonLeft : static_cast<int32_t>(i % 1000);
      a->fParam3 = static_cast<int32_t>(i % 1000);
      list.push_back(std::move(a));
    }
    app.Document.ReplaceActions(std::move(list));
  }
};

// Events of a mouse moving in wide circles at about 2000 px/s, sampled 1000 times a second.
void RecordStream(benchmark::State& state, bool saveMousePath, size_t existing) {
  constexpr int kEvents = 60'000;  // one minute
  std::vector<double> ns;
  ns.reserve(kEvents);
  size_t actions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Setup s(saveMousePath, existing);
    s.app.Commands.Execute(CmdId::RecAppendAct);
    ns.clear();
    state.ResumeTiming();
    for (int i = 0; i < kEvents; ++i) {
      s.clock.now += 1;
      HookEvent e;
      if (i % 2000 == 1000) {
        e = {WM_HOOKBUTTON, kButtonLeft, 1, {}};
      } else if (i % 2000 == 1030) {
        e = {WM_HOOKBUTTON, kButtonLeft, 0, {}};
      } else if (i % 5000 == 2500) {
        e = {WM_HOOKWHEEL, kWheelVertical, -120, {}};
      } else {
        const double t = i / 1000.0;
        const int32_t x = static_cast<int32_t>(800 + 300 * std::cos(t * 6.6));
        const int32_t y = static_cast<int32_t>(500 + 300 * std::sin(t * 6.6));
        s.desktop.cursor = {x, y};
        e = {WM_HOOKMOVE, static_cast<uint32_t>(x), y, {}};
      }
      const auto start = std::chrono::steady_clock::now();
      s.recorder.HookMessage(e, s.clock.now);
      const auto end = std::chrono::steady_clock::now();
      ns.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    state.PauseTiming();
    s.app.Stop();
    actions = s.app.Document.Count() - existing;
    state.ResumeTiming();
  }
  std::sort(ns.begin(), ns.end());
  state.counters["median_ns"] = ns[ns.size() / 2];
  state.counters["p99_ns"] = ns[ns.size() * 99 / 100];
  state.counters["p999_ns"] = ns[ns.size() * 999 / 1000];
  // The worst event includes whatever the system did meanwhile (a preempted thread on a busy
  // machine shows up here as a multiple of the scheduler tick).
  state.counters["max_ns"] = ns.back();
  state.counters["actions"] = static_cast<double>(actions);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvents);
}

void BM_RecordMouseStream_Paths(benchmark::State& state) { RecordStream(state, true, 0); }
void BM_RecordMouseStream_OneMove(benchmark::State& state) { RecordStream(state, false, 0); }
void BM_RecordMouseStream_AfterTwoHours(benchmark::State& state) {
  RecordStream(state, true, 1'000'000);
}
BENCHMARK(BM_RecordMouseStream_Paths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordMouseStream_OneMove)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordMouseStream_AfterTwoHours)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
