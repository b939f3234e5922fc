// The macro tree over a two-hour recording (a million actions): loading, the whole-document
// passes, and the per-row work of painting, selecting and editing.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "app/app.h"
#include "bench_seams.h"
#include "editor/macro_tree_model.h"
#include "platform/main_window_port.h"

namespace {

using namespace tv;

// A recording as the recorder makes it: runs of moves with clicks, sleeps and now and then a
// window change in between.
std::vector<std::unique_ptr<TMacroAction>> Recording(size_t n) {
  std::mt19937 random(1);
  std::vector<std::unique_ptr<TMacroAction>> list;
  list.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t r = random() % 100;
    TActionType kind = r < 70 ? atMouseMove : r < 85 ? atClick : r < 97 ? atSleep : atFocusWindow;
    if (i == 0) kind = atFocusWindow;
    auto a = std::make_unique<TMacroAction>(kind);
    a->fParam1 = static_cast<int32_t>(random() % 1920);
    a->fParam2 = static_cast<int32_t>(random() % 1080);
    a->fParam3 = a->fParam1 + 3;
    a->fParam4 = a->fParam2 + 2;
    a->fParam5 = static_cast<int32_t>(random() % 5);
    list.push_back(std::move(a));
  }
  return list;
}

struct Tree {
  tvbench::QuietPort port{1};
  App app{port};
  tvbench::FixedTexts texts;
  MacroTreeModel tree{app, app.Document, texts};
  tvbench::QuietView view;
  explicit Tree(size_t n, bool pathMode = true) {
    app.Document.SaveMousePath = pathMode;
    tree.SetView(&view);
    app.Document.ReplaceActions(Recording(n));
  }
};

// Opening a file: the document takes the read list and the tree gives the rows.
void BM_LoadMillion(benchmark::State& state) {
  tvbench::QuietPort port{1};
  App app{port};
  tvbench::FixedTexts texts;
  MacroTreeModel tree{app, app.Document, texts};
  for (auto _ : state) {
    state.PauseTiming();
    auto list = Recording(tvbench::kMillion);
    state.ResumeTiming();
    app.Document.ReplaceActions(std::move(list));
    benchmark::DoNotOptimize(tree.RowCount());
    state.PauseTiming();
    app.Document.ClearActions();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterToggleMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  for (auto _ : state) t.app.Commands.Execute(CmdId::ShowMouseMovesAct);  // SyncRows
}
BENCHMARK(BM_FilterToggleMillion)->Unit(benchmark::kMillisecond);

void BM_MergePathRowsMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion, false);
  t.app.Document.SaveMousePath = true;
  for (auto _ : state) t.tree.MergePathRows();
}
BENCHMARK(BM_MergePathRowsMillion)->Unit(benchmark::kMillisecond);

void BM_SelectAllMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  for (auto _ : state) {
    t.tree.SelectAll();
    t.tree.ClearSelection();
  }
}
BENCHMARK(BM_SelectAllMillion)->Unit(benchmark::kMillisecond);

// One screen of rows painted: texts, icon and colour of 40 rows at a random place.
void BM_PaintScreenMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  std::mt19937 random(2);
  size_t rows = t.tree.RowCount();
  for (auto _ : state) {
    size_t top = random() % (rows - 40);
    for (size_t r = top; r < top + 40; ++r) {
      benchmark::DoNotOptimize(t.tree.CellText(r, kColAction));
      benchmark::DoNotOptimize(t.tree.CellText(r, kColValue));
      benchmark::DoNotOptimize(t.tree.RowIcon(r));
      benchmark::DoNotOptimize(t.tree.RowColour(r));
      benchmark::DoNotOptimize(t.tree.IsRowSelected(r));
    }
  }
}
BENCHMARK(BM_PaintScreenMillion)->Unit(benchmark::kMicrosecond);

// Inserting one action after a random row and deleting it again, with selection of the row.
void BM_InsertDeleteMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  std::mt19937 random(3);
  for (auto _ : state) {
    size_t row = random() % t.tree.RowCount();
    TMacroAction& anchor = t.tree.RowAction(row);
    TMacroAction& added = t.tree.InsertAction(&anchor, std::make_unique<TMacroAction>(atSleep));
    auto newRow = t.tree.RowOf(added);
    t.tree.SelectRow(*newRow);
    t.tree.DeleteRowAction(*newRow);
  }
}
BENCHMARK(BM_InsertDeleteMillion)->Unit(benchmark::kMicrosecond);

// Row <-> action <-> index lookups at random places.
void BM_LookupsMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  std::mt19937 random(4);
  size_t rows = t.tree.RowCount();
  for (auto _ : state) {
    size_t row = random() % rows;
    TMacroAction& a = t.tree.RowAction(row);
    benchmark::DoNotOptimize(t.tree.IndexOf(a));
    benchmark::DoNotOptimize(t.tree.RowOf(a));
    benchmark::DoNotOptimize(t.tree.RowBefore(random() % tvbench::kMillion));
  }
}
BENCHMARK(BM_LookupsMillion)->Unit(benchmark::kMicrosecond);

// Appending as a recording does, into a document that already holds a million actions.
void BM_AppendIntoMillion(benchmark::State& state) {
  Tree t(tvbench::kMillion);
  for (auto _ : state) t.tree.AppendAction(std::make_unique<TMacroAction>(atClick));
}
BENCHMARK(BM_AppendIntoMillion)->Unit(benchmark::kMicrosecond);

}  // namespace
