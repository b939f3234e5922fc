#pragma once
// Small pieces the program's own dialogs share: an empty modal dialog built in memory (the
// controls are created and placed in code, in physical pixels), text measurement in a font,
// sizing a window around a client area at a resolution, and centring on an owner or a screen.
#include <windows.h>

#include <string>

#include "shell/check_box_dlg.h"

namespace tv {

// Runs a modal dialog with no controls of its own; `proc` creates them at WM_INITDIALOG
// (`param` arrives as its lParam). Returns what EndDialog was given, or -1 when it failed.
INT_PTR RunEmptyDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD extraStyle = 0);
// The same dialog made without running it, hidden; null when it could not be made.
HWND CreateEmptyDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD extraStyle = 0);

// Measures texts in a font (no accelerator prefixes, tabs expanded).
class FontMeasure final : public TextMeasure {
 public:
  explicit FontMeasure(HFONT font);
  ~FontMeasure() override;
  FontMeasure(const FontMeasure&) = delete;
  FontMeasure& operator=(const FontMeasure&) = delete;
  Size Extent(const std::u16string& text) const override;
  Size WrappedExtent(const std::u16string& text, int32_t width) const override;
  // The height of one line.
  int32_t LineHeight() const;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Resizes the window so that its client area has this size at its resolution.
void SetClientSize(HWND hwnd, int width, int height, UINT dpi);
// Places the window in the middle of the owner (of the owner's monitor's work area when there
// is no owner), kept inside that work area.
void CenterOnOwner(HWND hwnd, HWND owner);

HWND CreateChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                 HFONT font, DWORD exStyle = 0);
void PlaceChild(HWND child, const Rect& r);

// The check box's own height and the width of its box with the gap before its text.
int CheckBoxHeight(UINT dpi);
int CheckGlyphWidth(UINT dpi);

// A caption without its "&" accelerator marks ("&&" stays one "&"), for measuring it.
std::u16string WithoutAccelerator(const std::u16string& text);

}  // namespace tv
