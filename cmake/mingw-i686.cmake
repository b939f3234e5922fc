# Cross-compiling for 32-bit Windows with mingw-w64 (posix threads, static runtime): the product.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
# SSE2 arithmetic (every Windows 10 processor has it) instead of the x87 unit's wider
# intermediates: floating-point results, and so the numbers the program writes, are the same
# as the x86-64 build's.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
