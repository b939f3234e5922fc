/*
 * Hosts a folded group's controls in a popup for as long as it is open. Open measures the labels,
 * sizes the window to fit, and reparents and subclasses each control. WM_PAINT draws only the
 * labels; the controls draw themselves. Esc, Enter or a loss of activation posts kPanelClose.
 * Close undoes each step of Open in reverse, hands the controls back to `messages`, and only then
 * runs the caller's callback.
 */
#include "win/shell/ribbon_panel.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/geometry.h"
#include "win/common/wstr.h"

namespace tv {

namespace {

constexpr COLORREF kPanelBackground = RGB(245, 245, 245);
constexpr COLORREF kPanelText = RGB(51, 51, 51);
// Posted to itself: the panel closes once the message that asked for it is done.
constexpr UINT kPanelClose = WM_APP + 0x32;

// The panel's keys reach it from its controls: Esc and Enter close it, as a menu closes.
LRESULT CALLBACK PanelKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR panel) {
  // The key is swallowed rather than passed on. The close is posted so that the control finishes
  // handling its message before it is reparented.
  if (msg == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
    PostMessageW(reinterpret_cast<HWND>(panel), kPanelClose, 0, 0);
    return 0;
  }
  // The subclass is dropped when a control is destroyed while still inside the panel.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &PanelKeys, id);
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Every window at and below `root` (a spin edit's box and arrows).
void ForEachWindow(HWND root, const std::function<void(HWND)>& f) {
  f(root);
  for (HWND child = GetWindow(root, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ForEachWindow(child, f);
}

}  // namespace

bool RibbonDropPanel::Open(HWND owner, HWND messages, const RECT& anchor, std::vector<Row> rows,
                           HFONT font, int rowHeight, UINT dpi, std::function<void()> closed) {
  // A second Open while one is showing is refused, so `rows_` and `closed_` are never overwritten
  // mid-use.
  if (IsOpen() || rows.empty()) return false;
  if (!RegisterClass(kRibbonPanelClass, CS_DROPSHADOW, nullptr, nullptr)) return false;
  messages_ = messages;
  rows_ = std::move(rows);
  font_ = font;
  rowHeight_ = rowHeight;
  dpi_ = dpi;
  closed_ = std::move(closed);
  closing_ = false;
  // For example, at 96 dpi s(8) stays 8.
  auto s = [&](int v) { return ScaleForDpi(v, dpi_); };
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font_);
  labelWidth_ = 0;
  int controlWidth = 0;
  for (const Row& row : rows_) {
    SIZE size{};
    const std::wstring label = W(row.label);
    GetTextExtentPoint32W(dc, label.c_str(), static_cast<int>(label.size()), &size);
    labelWidth_ = std::max<int>(labelWidth_, size.cx);
    controlWidth = std::max(controlWidth, row.controlWidth);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The 2 is the WS_BORDER frame on both sides. With labels 60 wide and controls 80 wide at 96
  // dpi: 8 + 60 + 6 + 80 + 8 + 2 = 164.
  const int width = s(8) + labelWidth_ + s(6) + controlWidth + s(8) + 2;
  // Two rows of 24 give 6 + 48 + 6 + 2 = 62.
  const int height = s(6) + static_cast<int>(rows_.size()) * rowHeight_ + s(6) + 2;
  HWND hwnd = CreateWindowFor(kRibbonPanelClass, L"", WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW,
                              anchor.left, anchor.bottom, width, height, owner, nullptr);
  if (!hwnd) return false;
  int y = s(6);
  for (const Row& row : rows_) {
    SetParent(row.control, hwnd);
    // Children are subclassed too, because a spin edit's box takes the keys, not its frame. The
    // reference data is the panel's handle, which PanelKeys posts to.
    ForEachWindow(row.control, [&](HWND w) {
      SetWindowSubclass(w, &PanelKeys, 1, reinterpret_cast<DWORD_PTR>(hwnd));
    });
    // Each control is centred in its row by its own height, but its window also gets `dropHeight`
    // so that a drop-down list has room to open.
    SetWindowPos(row.control, nullptr, s(8) + labelWidth_ + s(6),
                 y + (rowHeight_ - row.controlHeight) / 2, controlWidth,
                 row.controlHeight + row.dropHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    y += rowHeight_;
  }
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  // Focus goes to the first child when there is one, such as the edit inside a spin control.
  SetFocus(GetWindow(rows_.front().control, GW_CHILD) ? GetWindow(rows_.front().control, GW_CHILD)
                                                      : rows_.front().control);
  return true;
}

void RibbonDropPanel::Close() {
  // `closing_` stops re-entry from the WM_ACTIVATE and kPanelClose that DestroyWindow can set off.
  // It stays set until the next Open.
  if (!IsOpen() || closing_) return;
  closing_ = true;
  // The owner is read before DestroyWindow, because the panel's handle is gone afterwards.
  HWND owner = GetWindow(hwnd(), GW_OWNER);
  for (const Row& row : rows_) {
    ForEachWindow(row.control, [](HWND w) { RemoveWindowSubclass(w, &PanelKeys, 1); });
    ShowWindow(row.control, SW_HIDE);
    SetParent(row.control, messages_);
  }
  rows_.clear();
  DestroyWindow(hwnd());
  if (owner) SetActiveWindow(owner);
  // The callback is moved out first, so that it may call Open again and set a new `closed_`
  // without it being cleared.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  if (closed) closed();
}

LRESULT RibbonDropPanel::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd(), &r);
      SetDCBrushColor(reinterpret_cast<HDC>(wParam), kPanelBackground);
      FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      HGDIOBJ old = SelectObject(dc, font_);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kPanelText);
      int y = ScaleForDpi(6, dpi_);
      for (const Row& row : rows_) {
        RECT r{ScaleForDpi(8, dpi_), y, ScaleForDpi(8, dpi_) + labelWidth_, y + rowHeight_};
        const std::wstring label = W(row.label);
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        y += rowHeight_;
      }
      SelectObject(dc, old);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // A click elsewhere closes it, as it closes a menu; not while its own list drops down.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND to = reinterpret_cast<HWND>(lParam);
        // `lParam` is the window being activated. A window owned by the panel, such as a combo
        // box's list, keeps it open.
        if (!to || GetWindow(to, GW_OWNER) != hwnd()) PostMessageW(hwnd(), kPanelClose, 0, 0);
      }
      break;
    case WM_COMMAND:
      // The controls speak to the bar, wherever they are shown.
      return SendMessageW(messages_, WM_COMMAND, wParam, lParam);
    case kPanelClose: Close(); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        Close();
        return 0;
      }
      break;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
