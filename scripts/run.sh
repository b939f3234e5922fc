#!/usr/bin/env bash
# Starts tavolix.exe under Wine. With a DISPLAY it runs there until closed; without one it runs
# on a private Xvfb, waits for the main window, saves build/screens/run.png and closes it.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/wine-env.sh" || exit 1
BIN="$TV_WIN_BUILD/bin"
if [ -n "${DISPLAY:-}" ]; then
  WINE_USE_DISPLAY=1 wine_session_start || exit 1
  wine "$BIN/tavolix.exe" "$@"
  exit $?
fi
wine_session_start || exit 1
mkdir -p "$ROOT/build/screens"
wine "$BIN/tavolix.exe" "$@" </dev/null >/dev/null 2>&1 &
app=$!
if wine "$BIN/tvshot.exe" "$(winepath -w "$ROOT/build/screens/run.png")" TtvMain --wait 30 --close; then
  echo "screenshot: build/screens/run.png"
else
  echo "run: the main window did not appear" >&2
fi
for i in $(seq 1 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
kill $app 2>/dev/null
wait $app 2>/dev/null
rc=$?
exit $rc
