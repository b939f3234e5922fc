#pragma once
// RibbonDropPanel: what a folded group with controls (the spinners and the mouse-path list)
// drops down: a small window under the folded button that holds the group's controls, each
// beside its label, as long as it is open. It closes when it loses the activation (a click
// elsewhere), with Esc or Enter, and gives the controls back to the bar.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/common/window.h"

namespace tv {

inline constexpr wchar_t kRibbonPanelClass[] = L"TvRibbonPanel";

class RibbonDropPanel final : public Window<RibbonDropPanel> {
 public:
  struct Row {
    std::u16string label;
    HWND control = nullptr;
    int controlWidth = 0;
    int controlHeight = 0;
    int dropHeight = 0;  // a drop-down list's room below it
  };
  // Opens under `anchor` (screen coordinates), owned by `owner`'s window; the controls move
  // into it and `messages` (the bar) gets their notifications. `closed` runs once it closed,
  // after the controls went back to `messages`.
  bool Open(HWND owner, HWND messages, const RECT& anchor, std::vector<Row> rows, HFONT font,
            int rowHeight, UINT dpi, std::function<void()> closed);
  void Close();
  bool IsOpen() const { return hwnd() != nullptr; }

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  HWND messages_ = nullptr;
  std::vector<Row> rows_;
  HFONT font_ = nullptr;
  int rowHeight_ = 0;
  int labelWidth_ = 0;
  UINT dpi_ = 96;
  bool closing_ = false;
  std::function<void()> closed_;
};

}  // namespace tv
