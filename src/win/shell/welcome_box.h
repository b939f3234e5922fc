#pragma once
// The welcome box: a light grey box with a rich text label, centred over the empty macro tree.
// Its links are reported to the owner; the pointer is a hand over them.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/html_text.h"
#include "shell/welcome_box.h"
#include "win/common/window.h"
#include "win/controls/html_render.h"

namespace tv {

inline constexpr wchar_t kWelcomeBoxClass[] = L"TvWelcomeBox";
class WelcomeBox final : public Window<WelcomeBox> {
 public:
  WelcomeBox() = default;
  ~WelcomeBox();

  // A hidden child of `tree` (the macro tree's host window), above its other children.
  bool Create(HWND tree);
  // Shows the text (small HTML) or, with nothing, hides the box; the layout follows.
  void Show(const std::optional<std::u16string>& html);
  // Lays the box out again for the tree's size and resolution.
  void Layout();
  // Shown (over the tree, even while the main window itself is hidden).
  bool Visible() const { return hwnd() && (GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE); }
  const std::u16string& Html() const { return html_; }
  // The middle of the first piece of text of the link, in the box's client coordinates.
  std::optional<POINT> LinkPoint(const std::u16string& href) const;

  // A link was clicked.
  std::function<void(const std::u16string& href)> onLink;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void Paint(HDC dc);
  std::optional<std::u16string> LinkAtClient(POINT p) const;

  HWND tree_ = nullptr;
  std::u16string html_;
  std::vector<HtmlRun> runs_;
  HtmlLayout layout_;
  WelcomeGeometry geometry_;
  UINT dpi_ = 96;
  HtmlFonts fonts_;
  std::optional<std::u16string> pressedLink_;
};

}  // namespace tv
