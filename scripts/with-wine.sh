#!/usr/bin/env bash
# Runs a command inside a Wine session (private Xvfb display, persistent wineserver).
set -uo pipefail
source "$(dirname "$0")/wine-env.sh"
wine_session_start || exit 1
"$@"
rc=$?
wine_session_stop
trap - EXIT
exit $rc
