#pragma once
// Values the program puts into dwExtraInfo of the input it synthesises. The hook library
// ignores input that carries either, so recording never records what playback sends and
// input blocking never blocks it.
#include <cstdint>

namespace tv {

inline constexpr uint32_t kPlaybackMarker = 0x54764D50;  // events made for macro actions
inline constexpr uint32_t kReleaseMarker = 0x54764D52;   // releases of held keys and buttons

inline constexpr bool IsOwnInputMarker(uintptr_t extraInfo) {
  return extraInfo == kPlaybackMarker || extraInfo == kReleaseMarker;
}

}  // namespace tv
