// The editing commands over a two-hour recording (a million actions): Optimize over the whole
// macro, deleting a hundred thousand selected rows, pasting and moving a hundred thousand rows,
// and the recorder's pass over the last pair.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/app.h"
#include "bench_seams.h"
#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "platform/main_window_port.h"

namespace {

using namespace tv;

// A recording before its clean-up: mouse paths, button presses and releases, runs of sleeps,
// repeated clicks and now and then a window change; about half of it merges.
std::vector<std::unique_ptr<TMacroAction>> RawRecording(size_t n) {
  std::mt19937 random(5);
  std::vector<std::unique_ptr<TMacroAction>> list;
  list.reserve(n);
  while (list.size() < n) {
    uint32_t r = random() % 100;
    auto add = [&](TActionType kind, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
      auto a = std::make_unique<TMacroAction>(kind);
      a->fParam1 = p1;
      a->fParam2 = p2;
      a->fParam3 = p3;
      a->fParam4 = p4;
      if (kind == atSleep) a->fDelay = p1;
      list.push_back(std::move(a));
    };
    int32_t x = static_cast<int32_t>(random() % 1920), y = static_cast<int32_t>(random() % 1080);
    if (r < 60) {
      add(atMouseMove, x, y, x + 3, y + 2);
    } else if (r < 75) {
      add(atMouseButton, kButtonLeft, 1, x, y);
      add(atMouseButton, kButtonLeft, 0, x, y);
    } else if (r < 90) {
      add(atSleep, 100, 0, 0, 0);
      add(atSleep, 200, 0, 0, 0);
    } else if (r < 98) {
      add(atClick, kButtonLeft, 0, 10, 10);
      add(atClick, kButtonLeft, 0, 10, 10);
    } else {
      add(atFocusWindow, 0, 0, 800, 600);
    }
  }
  list.resize(n);
  return list;
}

struct Editor {
  tvbench::QuietPort port;
  App app{port};
  tvbench::FixedTexts texts{u"%d"};
  MacroTreeModel tree{app, app.Document, texts};
  tvbench::QuietView view;
  MacroEditor editor{app, tree, texts};
  explicit Editor(size_t n) {
    app.Document.SaveMousePath = false;  // every move its own row: the most rows
    tree.SetView(&view);
    app.Document.ReplaceActions(RawRecording(n));
    editor.fShowDelDlg = false;
  }
  // Every tenth row selected: a hundred thousand of a million.
  void SelectEveryTenthRow() {
    for (size_t r = 0; r < tree.RowCount(); r += 10) tree.SetRowSelected(r, true);
  }
};

void BM_OptimizeMillion(benchmark::State& state) {
  size_t merges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>(tvbench::kMillion);
    state.ResumeTiming();
    merges = e->editor.OptimizeRange(static_cast<std::ptrdiff_t>(tvbench::kMillion) - 1, 0);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["merges"] = static_cast<double>(merges);
}
BENCHMARK(BM_OptimizeMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteHundredThousandOfMillion(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>(tvbench::kMillion);
    e->SelectEveryTenthRow();
    state.ResumeTiming();
    e->editor.DelActExecute();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteHundredThousandOfMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copy a hundred thousand rows and paste them near the front (the worst place).
void BM_PasteHundredThousandIntoMillion(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>(tvbench::kMillion);
    e->SelectEveryTenthRow();
    e->editor.EditCopyActExecute();
    e->tree.SetFocusedRow(size_t{3});
    state.ResumeTiming();
    e->editor.EditPasteActExecute();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteHundredThousandIntoMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cut a hundred thousand rows and paste them near the front: every one of them moves.
void BM_CutPasteHundredThousandInMillion(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Editor>(tvbench::kMillion);
    e->SelectEveryTenthRow();
    e->tree.SetFocusedRow(size_t{5});
    e->editor.EditCutActExecute();
    e->tree.SetFocusedRow(size_t{3});
    state.ResumeTiming();
    e->editor.EditPasteActExecute();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CutPasteHundredThousandInMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The recorder's pass over the last pair after each click, at the end of a million actions.
void BM_PairModeAtTheEndOfMillion(benchmark::State& state) {
  Editor e(tvbench::kMillion);
  for (auto _ : state) {
    e.tree.AppendAction(std::make_unique<TMacroAction>(atSleep));
    e.tree.AppendAction(std::make_unique<TMacroAction>(atSleep));
    const auto last = static_cast<std::ptrdiff_t>(e.app.Document.Count()) - 1;
    benchmark::DoNotOptimize(e.editor.OptimizeRange(last, -1));
  }
}
BENCHMARK(BM_PairModeAtTheEndOfMillion)->Unit(benchmark::kMicrosecond);

}  // namespace
