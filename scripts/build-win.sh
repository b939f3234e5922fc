#!/usr/bin/env bash
# Builds the Windows targets. The 32-bit build (build/win) is always compiled and linked with
# warnings as errors, as it is the product. Where this host cannot run it (scripts/wine-env.sh
# decides), it holds only what ships, since no test program in it could start, and the x86-64
# build of the same sources (build/win64), tests included, is what runs under wine64.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/wine-env.sh"
JOBS="${JOBS:-$(nproc)}"
FLAGS=(-DCMAKE_BUILD_TYPE="${TV_BUILD_TYPE:-Release}" ${TV_CMAKE_FLAGS:-})

configure() {  # DIR TOOLCHAIN TESTS
  local dir=$1 toolchain=$2 tests=$3
  if [ ! -f "$dir/CMakeCache.txt" ] ||
     ! grep -qx "TAVOLIX_TESTS:BOOL=$tests" "$dir/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$dir" "${FLAGS[@]}" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain" \
      -DTAVOLIX_TESTS="$tests" >/dev/null
  fi
}

if [ "$TV_WINE_BITS" = 32 ]; then
  configure "$ROOT/build/win" mingw-i686.cmake ON
  cmake --build "$ROOT/build/win" -j "$JOBS"
else
  configure "$ROOT/build/win" mingw-i686.cmake OFF
  cmake --build "$ROOT/build/win" -j "$JOBS"
  configure "$ROOT/build/win64" mingw-x86_64.cmake ON
  cmake --build "$ROOT/build/win64" -j "$JOBS"
fi
