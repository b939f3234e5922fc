#pragma once
// Window messages of the program (fixed numbers; other programs rely on them).
#include <cstdint>

namespace tv {

inline constexpr uint32_t WM_HOOKBUTTON = 0x404;
inline constexpr uint32_t WM_HOOKOTHER = 0x408;  // posted by the hook library, ignored
inline constexpr uint32_t WM_HOOKMOVE = 0x418;
inline constexpr uint32_t WM_HOOKWHEEL = 0x41B;
inline constexpr uint32_t WM_UPDATEERROR = 0x428;
inline constexpr uint32_t WM_UPDATEDONE = 0x42A;
inline constexpr uint32_t WM_UPDATEINSTALL = 0x42C;
inline constexpr uint32_t WM_UPDATEPROGRESS = 0x43C;
inline constexpr uint32_t WM_UPDATESTART = 0x43D;
inline constexpr uint32_t WM_UPDATELOADED = 0x43E;
inline constexpr uint32_t WM_NOUPDATE = 0x43F;
inline constexpr uint32_t WM_FORWARDCMD = 0x448;
inline constexpr uint32_t WM_PATHQUERY = 0x449;
inline constexpr uint32_t WM_VERSIONQUERY = 0x44A;
inline constexpr uint32_t WM_OPENSETTINGSHINT = 0x45A;
inline constexpr uint32_t WM_DLGHOTKEY = 0x45C;

}  // namespace tv
