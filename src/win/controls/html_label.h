#pragma once
// TvHtmlLabel: a label that shows a UI text in the small HTML of controls/html_text.h (bold, links,
// line breaks), wrapped at its width, in its parent's colours. Its window text is the plain
// text, which screen readers and other programs read. A click on a link, or Enter or Space
// while the label has the focus (its first link), tells the parent with WM_NOTIFY as a link
// label does: NM_CLICK or NM_RETURN with an NMLINK whose szUrl is the link.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/html_text.h"
#include "win/common/control_class.h"
#include "win/controls/html_render.h"

namespace tv {

inline constexpr wchar_t kHtmlLabelClass[] = L"TvHtmlLabel";

class HtmlLabel {
 public:
  static bool Register();
  static HWND Create(HWND parent, int id, DWORD style = WS_VISIBLE);
  // The object behind a label window; null for other windows.
  static HtmlLabel* From(HWND hwnd);

  void SetHtml(const std::u16string& html);
  const std::u16string& Html() const { return html_; }
  const std::vector<HtmlRun>& Runs() const { return runs_; }
  // The height the text takes at this width.
  int HeightFor(int width);
  // The middle of the link's first piece, in client coordinates.
  std::optional<POINT> LinkPoint(const std::u16string& href) const;

 private:
  HtmlLabel() = default;
  friend struct ControlClass<HtmlLabel>;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void PrepareFonts();
  void Relayout();
  void Paint(HDC dc);
  RECT LinkBounds(const std::u16string& href) const;
  std::optional<std::u16string> LinkAt(POINT p) const;
  std::u16string FirstLink() const;
  void Notify(UINT code, const std::u16string& href);

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  UINT fontsDpi_ = 0;
  std::u16string html_;
  std::vector<HtmlRun> runs_;
  HtmlLayout layout_;
  HtmlFonts fonts_;
  std::optional<std::u16string> pressed_;
};

}  // namespace tv
