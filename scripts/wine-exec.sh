#!/usr/bin/env bash
# Test emulator: runs one Windows executable under Wine with the session's prefix and display.
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  source "$(dirname "$0")/wine-env.sh"
fi
exec wine "$@"
