#!/usr/bin/env bash
# Runs every libFuzzer target (build/native/bin/*_fuzz) for SECONDS each (default 60); the
# corpus grows in build/fuzz/<target>/. Exits non-zero when a target finds a fault.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
fail=0
shopt -s nullglob
for exe in "$ROOT"/build/native/bin/*_fuzz; do
  name="$(basename "$exe")"
  corpus="$ROOT/build/fuzz/$name"
  mkdir -p "$corpus"
  log="$corpus.log"
  if "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$ROOT/build/fuzz/$name-" "$corpus" >"$log" 2>&1; then
    echo "fuzz: $name ok ($(grep -c '' "$log") log lines)"
  else
    echo "fuzz: $name FAILED, see $log" >&2
    tail -30 "$log" >&2
    fail=1
  fi
done
exit $fail
