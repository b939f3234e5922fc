# Sourced by the scripts that run Windows programs: one Xvfb display, one persistent wineserver
# and a private Wine prefix inside the build tree.
ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono/Gecko install prompts; nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

_xvfb_pid=""
_own_display=0

wine_start_display() {
  local screen="${XVFB_SCREEN:-1600x1000x24}"
  local n
  for n in $(seq 90 160); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    [ -e "/tmp/.X11-unix/X${n}" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -ac ${XVFB_ARGS:-} >/dev/null 2>&1 &
    _xvfb_pid=$!
    local i
    for i in $(seq 1 100); do
      if [ -e "/tmp/.X11-unix/X${n}" ]; then break; fi
      if ! kill -0 "$_xvfb_pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    if kill -0 "$_xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X${n}" ]; then
      export DISPLAY=":$n"
      _own_display=1
      return 0
    fi
  done
  echo "wine-env: could not start Xvfb" >&2
  return 1
}

wine_init_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Wine's own fonts (Tahoma, Marlett for the caption buttons...) where Wine looks for them.
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  # Xvfb has no window manager: let Wine draw captions and frames itself.
  if ! grep -q '"Decorated"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  # Per-prefix settings the tests rely on; cheap to repeat.
  if [ -n "${WINE_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$WINE_DPI" /f >/dev/null 2>&1
  fi
}

# Starts a private display (unless WINE_USE_DISPLAY=1 and DISPLAY is set) and a persistent
# wineserver for the prefix.
wine_session_start() {
  if [ "${WINE_USE_DISPLAY:-0}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
    wine_start_display || return 1
  fi
  wine_init_prefix
  wineserver -p
  # Start Wine's background services now, detached from our output: a service that inherits a
  # test runner's pipe would keep it open and make the runner wait forever.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  trap wine_session_stop EXIT
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ "$_own_display" = 1 ] && [ -n "$_xvfb_pid" ]; then
    kill "$_xvfb_pid" 2>/dev/null || true
    wait "$_xvfb_pid" 2>/dev/null || true
    _own_display=0
  fi
}
