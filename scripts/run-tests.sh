#!/usr/bin/env bash
# Every test: native (sanitizers), the short fuzz runs, then the Windows tests under Wine.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
fail=0
(cd "$ROOT/build/native" && ctest --output-on-failure) || fail=1
"$ROOT/scripts/fuzz.sh" "${FUZZ_SHORT_SECONDS:-10}" || fail=1
source "$ROOT/scripts/wine-env.sh" || exit 1
wine_build_line
# The suites expect the standard resolution; a screenshot run cut short may have left another.
WINE_DPI=96 "$ROOT/scripts/with-wine.sh" bash -c 'cd "$TV_WIN_BUILD" && ctest --output-on-failure' ||
  fail=1
exit $fail
