#!/usr/bin/env bash
# Runs every libFuzzer target (build/native/bin/<name>_fuzz) for SECONDS each (default
# FUZZ_SECONDS or 60). First the saved crashes in fuzz/regressions/<name>/ are replayed (each must
# pass), then the target fuzzes from its seeds in fuzz/corpus/<name>/ (when there are any),
# growing a work corpus in build/fuzz/<name>_fuzz/. Exits non-zero when a target finds a fault;
# the input is left as build/fuzz/<name>_fuzz-crash-*: keep it as a regression case by copying
# it to fuzz/regressions/<name>/.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
fail=0
shopt -s nullglob
for exe in "$ROOT"/build/native/bin/*_fuzz; do
  name="$(basename "$exe")"
  short="${name%_fuzz}"
  corpus="$ROOT/build/fuzz/$name"
  mkdir -p "$corpus"
  log="$corpus.log"
  saved=("$ROOT/fuzz/regressions/$short"/*)
  if [ ${#saved[@]} -gt 0 ] && ! "$exe" -rss_limit_mb=2048 -malloc_limit_mb=256 "${saved[@]}" >"$log" 2>&1; then
    echo "fuzz: $name FAILED on a saved case, see $log" >&2
    tail -30 "$log" >&2
    fail=1
    continue
  fi
  seeds=()
  [ -d "$ROOT/fuzz/corpus/$short" ] && seeds=("$ROOT/fuzz/corpus/$short")
  # No input of at most 64 KiB needs more than a few MiB; a bogus count or length in one would
  # ask for far more than the allocation limit.
  if "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$ROOT/build/fuzz/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz: $name ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $name FAILED, see $log" >&2
    tail -30 "$log" >&2
    fail=1
  fi
done
exit $fail
