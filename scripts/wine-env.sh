# Sourced by the scripts that build or run Windows programs: which Windows build runs on this
# host, one Xvfb display, one persistent wineserver and a private Wine prefix inside the build tree.
ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# The 32-bit build (build/win) is the product and runs wherever this host can execute 32-bit
# Linux programs, which the 32-bit Wine loader needs. Some x86-64 hosts cannot ("Exec format
# error"); there the same sources built for x86-64 (build/win64) run under wine64 in a 64-bit
# prefix. TAVOLIX_WINE_ARCH=32 or 64 forces the choice (auto by default). Sets TV_WINE_BITS,
# TV_WIN_BUILD, TV_WINE_WHY and the Wine variables; returns non-zero with one line on stderr when
# the forced choice cannot run here.
wine_host_runs_32bit() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

wine_select_build() {
  local want="${TAVOLIX_WINE_ARCH:-auto}"
  case "$want" in
    32)
      if ! wine_host_runs_32bit; then
        echo "wine-env: TAVOLIX_WINE_ARCH=32, but this host cannot run the 32-bit Wine loader (/usr/lib/wine/wine: Exec format error, no 32-bit execution); use TAVOLIX_WINE_ARCH=auto or 64" >&2
        return 1
      fi
      TV_WINE_BITS=32; TV_WINE_WHY="forced by TAVOLIX_WINE_ARCH=32" ;;
    64) TV_WINE_BITS=64; TV_WINE_WHY="forced by TAVOLIX_WINE_ARCH=64" ;;
    auto | "")
      if wine_host_runs_32bit; then
        TV_WINE_BITS=32; TV_WINE_WHY="this host runs 32-bit programs"
      else
        TV_WINE_BITS=64; TV_WINE_WHY="this host cannot run 32-bit programs (32-bit Wine loader: Exec format error)"
      fi ;;
    *)
      echo "wine-env: TAVOLIX_WINE_ARCH must be auto, 32 or 64, not '$want'" >&2
      return 1 ;;
  esac
  export TV_WINE_BITS TV_WINE_WHY
  if [ "$TV_WINE_BITS" = 32 ]; then
    export TV_WIN_BUILD="$ROOT/build/win"
    export WINEARCH=win32
    export WINEPREFIX="${TV_WINEPREFIX:-$ROOT/build/wineprefix}"
  else
    export TV_WIN_BUILD="$ROOT/build/win64"
    export WINEARCH=win64
    export WINEPREFIX="${TV_WINEPREFIX:-$ROOT/build/wineprefix64}"
    # Debian's wine wrappers pick the 32-bit loader whenever it is installed, runnable or not:
    # put wine and wine-stable (which wineboot and winepath call) before them on the PATH.
    local shim="$ROOT/build/wine64-loader"
    if [ ! -x "$shim/wine-stable" ]; then
      mkdir -p "$shim"
      printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' >"$shim/wine"
      chmod +x "$shim/wine"
      ln -sf wine "$shim/wine-stable"
    fi
    case ":$PATH:" in *":$shim:"*) ;; *) export PATH="$shim:$PATH" ;; esac
    export WINELOADER=/usr/lib/wine/wine64
  fi
}

# One line for the test output: which Windows build ran, and why.
wine_build_line() {
  if [ "$TV_WINE_BITS" = 32 ]; then
    echo "Windows build: 32-bit (build/win, wine, win32 prefix): $TV_WINE_WHY"
  else
    echo "Windows build: 64-bit (build/win64, wine64, win64 prefix): $TV_WINE_WHY"
  fi
}

if [ -z "${TV_WINE_BITS:-}" ] || [ -z "${TV_WIN_BUILD:-}" ]; then
  wine_select_build || return 1 2>/dev/null || exit 1
fi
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
