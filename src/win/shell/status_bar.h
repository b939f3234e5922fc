#pragma once
// The main window's status bar: four panels with the designed widths 270, 450, 150 and 150 at
// 96 dpi; panel 1 takes whatever width the others leave, and what panel 0's text leaves free
// when its own text needs more.
#include <windows.h>

#include <array>
#include <string>

namespace tv {

class StatusBar {
 public:
  bool Create(HWND parent);
  HWND Hwnd() const { return hwnd_; }
  // Lays the bar out along the parent's bottom edge; returns its height.
  int Layout();
  void SetText(int panel, const std::wstring& text);
  const std::wstring& Text(int panel) const { return texts_[static_cast<size_t>(panel)]; }
  // Whether the bar's font has a glyph for the character (fonts without one draw a box).
  bool FontHas(wchar_t c) const;

 private:
  // The panels' edges for the bar's width and texts; sent only when they change.
  void SetParts();

  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
  std::array<std::wstring, 4> texts_;
  std::array<int, 4> edges_{};
};

}  // namespace tv
