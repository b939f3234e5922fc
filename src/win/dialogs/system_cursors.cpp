/*
 * Replaces all sixteen system cursors with one image and puts them back. SwapSystemCursors saves
 * copies of the current cursors in process-wide state, but only on the first swap, so repeated
 * swaps keep the originals; each id then gets its own copy of the image. RestoreSystemCursors
 * hands the saved copies back and clears the flag, falling back to reloading the user's scheme
 * when any copy is missing or refused. ColorPickerCursor draws a ring and an open cross into a
 * 32-bit bitmap once and caches the resulting cursor.
 */
#include "win/dialogs/system_cursors.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tv {

namespace {

// The sixteen ids that are swapped and restored; saved[i] belongs to kSystemCursorIds[i].
constexpr std::array<DWORD, 16> kSystemCursorIds = {32512, 32513, 32514, 32515, 32516, 32640,
                                                    32641, 32642, 32643, 32644, 32645, 32646,
                                                    32647, 32648, 32649, 32650};

struct SwapState {
  bool swapped = false;
  std::array<HCURSOR, 16> saved{};
};

// Function-local static: one state shared by the whole process and created on first use.
SwapState& State() {
  static SwapState state;
  return state;
}

HCURSOR CopyOf(HCURSOR cursor) {
  // Copies are handed out because SetSystemCursor destroys the handle it is given; a null cursor
  // stays null.
  return cursor ? static_cast<HCURSOR>(CopyImage(cursor, IMAGE_CURSOR, 0, 0, 0)) : nullptr;
}

}  // namespace

void SwapSystemCursors(HCURSOR image) {
  SwapState& st = State();
  if (!st.swapped) {
    for (size_t i = 0; i < kSystemCursorIds.size(); ++i) {
      // A handle still held in a slot is destroyed before the slot is refilled.
      if (st.saved[i]) DestroyCursor(st.saved[i]);
      st.saved[i] = CopyOf(LoadCursorW(nullptr, MAKEINTRESOURCEW(kSystemCursorIds[i])));
    }
  }
  for (DWORD id : kSystemCursorIds) {
    HCURSOR copy = CopyOf(image);
    // The system owns the copy once it took it.
    if (copy && !SetSystemCursor(copy, id)) DestroyCursor(copy);
  }
  st.swapped = true;
}

void RestoreSystemCursors() {
  SwapState& st = State();
  if (!st.swapped) return;
  bool allBack = true;
  for (size_t i = 0; i < kSystemCursorIds.size(); ++i) {
    HCURSOR saved = st.saved[i];
    // The slot is cleared first, because the handle now belongs to the system or is destroyed
    // below.
    st.saved[i] = nullptr;
    if (!saved) {
      allBack = false;
      continue;
    }
    if (!SetSystemCursor(saved, kSystemCursorIds[i])) {
      DestroyCursor(saved);
      allBack = false;
    }
  }
  // A copy that could not be made or put back: the user's own scheme from the registry.
  if (!allBack) SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);
  st.swapped = false;
}

bool SystemCursorsSwapped() { return State().swapped; }

HCURSOR ColorPickerCursor() {
  static HCURSOR cursor = [] {
    // The cursor size comes from the system, or 32 when it reports none; the hot spot is the
    // centre, 16,16 for 32.
    const int size = GetSystemMetrics(SM_CXCURSOR) > 0 ? GetSystemMetrics(SM_CXCURSOR) : 32;
    const int c = size / 2;
    BITMAPV5HEADER bi{};
    bi.bV5Size = sizeof(bi);
    bi.bV5Width = size;
    // A negative height makes the DIB top-down, so row y starts at px[y*size].
    bi.bV5Height = -size;
    bi.bV5Planes = 1;
    bi.bV5BitCount = 32;
    bi.bV5Compression = BI_BITFIELDS;
    bi.bV5RedMask = 0x00FF0000;
    bi.bV5GreenMask = 0x0000FF00;
    bi.bV5BlueMask = 0x000000FF;
    bi.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color || !bits) return LoadCursorW(nullptr, IDC_CROSS);
    auto* px = static_cast<uint32_t*>(bits);
    auto put = [&](int x, int y, uint32_t argb) {
      if (x >= 0 && y >= 0 && x < size && y < size) px[y * size + x] = argb;
    };
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF;
    // For size 32 the ring radius is 32*5/16 = 10. Pixels at squared distance 64 to 121 are drawn,
    // black from 81 to 100 and white around that band.
    const int r = size * 5 / 16;
    // A ring, black inside white, so that it shows on any colour.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
        if (d2 <= (r + 1) * (r + 1) && d2 >= (r - 2) * (r - 2))
          put(x, y, d2 <= r * r && d2 >= (r - 1) * (r - 1) ? black : white);
      }
    // The cross, open around the hot spot so that the picked pixel stays visible.
    for (int i = 3; i < c - 1; ++i)
      for (int s : {-1, 1}) {
        // The arms run from 3 pixels out to c-2 (3 to 14 for size 32) on each side of the centre,
        // each black pixel edged in white on both sides.
        put(c + s * i, c, black);
        put(c, c + s * i, black);
        put(c + s * i, c - 1, white);
        put(c + s * i, c + 1, white);
        put(c - 1, c + s * i, white);
        put(c + 1, c + s * i, white);
      }
    put(c, c, black);
    // Transparent where nothing is drawn (for systems that use the mask, not the alpha).
    const int stride = ((size + 15) / 16) * 2;
    std::vector<uint8_t> maskBits(static_cast<size_t>(stride) * size, 0);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if ((px[y * size + x] >> 24) == 0)
          maskBits[static_cast<size_t>(y) * stride + x / 8] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO ii{};
    ii.fIcon = FALSE;
    ii.xHotspot = static_cast<DWORD>(c);
    ii.yHotspot = static_cast<DWORD>(c);
    ii.hbmMask = mask;
    ii.hbmColor = color;
    // CreateIconIndirect copies both bitmaps, so they are deleted right after it.
    HCURSOR made = CreateIconIndirect(&ii);
    DeleteObject(mask);
    DeleteObject(color);
    // Falls back to the standard cross cursor; either result is cached for the life of the
    // process.
    return made ? made : LoadCursorW(nullptr, IDC_CROSS);
  }();
  return cursor;
}

}  // namespace tv
