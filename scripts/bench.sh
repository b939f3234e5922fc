#!/usr/bin/env bash
# Benchmarks. Native: the Google Benchmark executable over the portable core, from an optimised
# build without sanitizers (build/bench). Under Wine: whole-program start-up and exit of
# tavolix.exe next to a minimal window program built the same way (the floor), with the ratio.
# Later benchmarks add their sections here.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BENCH_BUILD="$ROOT/build/bench"
RUNS="${BENCH_RUNS:-9}"

echo "== Native benchmarks (portable core, Release, no sanitizers)"
if [ ! -f "$BENCH_BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DTAVOLIX_SANITIZE=OFF >/dev/null
fi
cmake --build "$BENCH_BUILD" --target bench -j "$(nproc)" >/dev/null
"$BENCH_BUILD/bin/bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.2}"

echo
echo "== Program start-up under Wine"
BIN="$ROOT/build/win/bin"
winpath() { local p="$1"; echo "Z:${p//\//\\}"; }  # Wine maps Z: to /
"$ROOT/scripts/with-wine.sh" wine "$BIN/tvbench_start.exe" "$RUNS" \
  minimal "$(winpath "$BIN/tvbench_minwin.exe")" TvBenchMinimal \
  tavolix "$(winpath "$BIN/tavolix.exe")" TtvMain
