#!/usr/bin/env bash
# Benchmarks. Native: the Google Benchmark executable over the portable core, from an optimised
# build without sanitizers (build/bench). Under Wine: whole-program start-up and exit of
# tavolix.exe next to a minimal window program built the same way (the floor), with the ratio.
# Later benchmarks add their sections here.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BENCH_BUILD="$ROOT/build/bench"
RUNS="${BENCH_RUNS:-9}"

# Every section's figures against their floors are gathered from its "RESULT|figure|value|floor|
# goal" lines into one table at the end.
RESULTS="$(mktemp)"
exec > >(tee "$RESULTS")

echo "== Native benchmarks (portable core, Release, no sanitizers)"
if [ ! -f "$BENCH_BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DTAVOLIX_SANITIZE=OFF >/dev/null
fi
cmake --build "$BENCH_BUILD" --target bench -j "$(nproc)" >/dev/null
"$BENCH_BUILD/bin/bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.2}"

echo
echo "== Macro files: open and save 1,000,000 actions (Release, no sanitizers)"
cmake --build "$BENCH_BUILD" --target macro_file_bench -j "$(nproc)" >/dev/null
MB="$BENCH_BUILD/bin/macro_file_bench"
BIG="$BENCH_BUILD/macro-1m.tvx"
[ -f "$BIG" ] || "$MB" make "$BIG" 1000000
cat "$BIG" >/dev/null  # warm the page cache, as for every run below
floor=$(for i in $(seq "$RUNS"); do
  s=$(date +%s%N); cat "$BIG" >/dev/null; e=$(date +%s%N); awk "BEGIN { printf \"%.1f\n\", ($e - $s) / 1e6 }"
done | sort -n | head -1)
open_line=$(for i in $(seq "$RUNS"); do "$MB" open "$BIG"; done | sort -t= -k2 -n | head -1)
save_line=$(for i in $(seq "$RUNS"); do "$MB" save "$BIG" "$BENCH_BUILD/macro-1m-saved.tvx"; done |
  sort -t= -k2 -n | head -1)
open_ms=$(sed 's/.*open_ms=\([0-9.]*\).*/\1/' <<<"$open_line")
save_ms=$(sed 's/.*save_ms=\([0-9.]*\).*/\1/' <<<"$save_line")
echo "file:  $(stat -c %s "$BIG") bytes"
echo "floor: cat FILE > /dev/null   ${floor} ms (best of $RUNS)"
echo "open:  $open_line   ($(awk "BEGIN { printf \"%.1f\", $open_ms / $floor }")x the floor)"
echo "save:  $save_line   ($(awk "BEGIN { printf \"%.1f\", $save_ms / $floor }")x the floor; includes the flush to disk)"
bytes=$(sed -n 's/.*document_bytes_per_action=\([0-9.]*\).*/\1/p' <<<"$open_line")
echo "RESULT|open 1,000,000 actions|${open_ms} ms|${floor} ms|5"
echo "RESULT|document bytes per action|${bytes} B|-|<= 100 B"
cmp -s "$BIG" "$BENCH_BUILD/macro-1m-saved.tvx" && echo "saved file identical to the opened one" ||
  echo "WARNING: saved file differs from the opened one"


# The Windows figures, for each build: the 32-bit product where this host runs it, and the
# x86-64 build always (scripts/wine-env.sh tells what this host runs). Each build's RESULT lines
# carry its name into the summary.
source "$ROOT/scripts/wine-env.sh"
winpath() { local p="$1"; echo "Z:${p//\//\\}"; }  # Wine maps Z: to /
BENCH_WINE_BUILDS="${BENCH_WINE_BUILDS:-$([ "$TV_WINE_BITS" = 32 ] && echo "32 64" || echo 64)}"

wine_benchmarks() {
  BIN="$TV_WIN_BUILD/bin"
  echo
  echo "== Program start-up under Wine"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_start.exe" "$RUNS" \
    minimal "$(winpath "$BIN/tvbench_minwin.exe")" TvBenchMinimal \
    tavolix "$(winpath "$BIN/tavolix.exe")" TtvMain

  echo
  echo "== Playback under Wine: click timing against the target window's log, processor time of a sleep"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_play.exe" "$(winpath "$BIN")"

  echo
  echo "== The macro tree: a 1,000,000-action macro in the program under Wine"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_tree.exe" "${TREE_RUNS:-3}" \
    "$(winpath "$BIN/tavolix.exe")" "$(winpath "$BENCH_BUILD/tree-1m.tvx")" 1000000

  echo
  echo "== Opening dialogs in the program under Wine: Settings and the key dialog against the About box"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_dialogs.exe" "${DIALOG_RUNS:-7}" \
    "$(winpath "$BIN/tavolix.exe")" "$(winpath "$BENCH_BUILD/dialogs.tvx")"

  echo
  echo "== Making the hotkey edit under Wine, as a dialog makes it"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_hotkeyedit.exe" "${HOTKEY_EDIT_RUNS:-15}"

  echo
  echo "== Recording a 1000 events/s mouse stream in the program under Wine"
  "$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_record.exe" "$(winpath "$BIN/tavolix.exe")" \
    "${RECORD_SECONDS:-10}" 1000

}

auto_bits=$TV_WINE_BITS
for bits in $BENCH_WINE_BUILDS; do
  if [ "$bits" = "$auto_bits" ]; then
    TAVOLIX_WINE_ARCH=auto wine_select_build
  else
    TAVOLIX_WINE_ARCH=$bits wine_select_build
  fi
  if [ "$bits" = 64 ] && [ ! -x "$TV_WIN_BUILD/bin/tvbench_start.exe" ]; then
    # A host that runs the 32-bit product builds the x86-64 one only for this comparison.
    cmake -S "$ROOT" -B "$TV_WIN_BUILD" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake" -DTAVOLIX_TESTS=ON >/dev/null
    cmake --build "$TV_WIN_BUILD" -j "$(nproc)" >/dev/null
  fi
  echo
  echo "==== $(wine_build_line)"
  wine_benchmarks | sed -u "s/^RESULT|/RESULT|[$bits-bit] /"
done

echo
echo "== Summary: every figure against its floor, measured in this run (Windows builds: ${BENCH_WINE_BUILDS// /, }-bit)"
tr -d '\r' <"$RESULTS" | awk -F'|' '
  /^RESULT\|/ {
    ratio = "-"
    if ($3 ~ / ms$/ && $4 ~ / ms$/ && $4 + 0 > 0) ratio = sprintf("%.2f", ($3 + 0) / ($4 + 0))
    printf "%-44s %14s %14s %8s   %s\n", $2, $3, $4, ratio, "goal " $5
  }
  BEGIN { printf "%-44s %14s %14s %8s   %s\n", "figure", "value", "floor", "ratio", "" }'
rm -f "$RESULTS"
