#include "win/dialogs/dialog_support.h"

#include <algorithm>
#include <vector>

#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/controls/drop_list.h"

namespace tv {

namespace {

bool IsPushButton(HWND window) {
  wchar_t className[16] = {};
  if (!GetClassNameW(window, className, 16) || _wcsicmp(className, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Enter presses the push button that has the focus, as on a dialog the user tabbed through.
// The dialog manager only knows that button as the default once the focus came to it by the
// keyboard; a dialog that gives it the focus itself would otherwise have Enter send whatever
// default the manager holds (under Wine: IDOK, even where no button has that id).
LRESULT CALLBACK EnterOnFocusedButton(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
        GetKeyState(VK_MENU) >= 0 && msg->hwnd == GetFocus() && IsPushButton(msg->hwnd) &&
        IsWindowEnabled(msg->hwnd)) {
      SendMessageW(msg->hwnd, BM_CLICK, 0, 0);
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// One filter for the thread, however deep its dialogs nest.
class EnterFilter {
 public:
  EnterFilter() {
    if (depth_++ == 0)
      hook_ = SetWindowsHookExW(WH_MSGFILTER, &EnterOnFocusedButton, nullptr, GetCurrentThreadId());
  }
  ~EnterFilter() {
    if (--depth_ == 0 && hook_) {
      UnhookWindowsHookEx(hook_);
      hook_ = nullptr;
    }
  }
  EnterFilter(const EnterFilter&) = delete;
  EnterFilter& operator=(const EnterFilter&) = delete;

 private:
  static thread_local int depth_;
  static thread_local HHOOK hook_;
};
thread_local int EnterFilter::depth_ = 0;
thread_local HHOOK EnterFilter::hook_ = nullptr;

// DLGTEMPLATE followed by three empty arrays (menu, class, title), DWORD aligned.
std::vector<WORD> EmptyDialogTemplate(DWORD extraStyle) {
  std::vector<WORD> buffer(sizeof(DLGTEMPLATE) / sizeof(WORD) + 4, 0);
  auto* tmpl = reinterpret_cast<DLGTEMPLATE*>(buffer.data());
  tmpl->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle;
  tmpl->dwExtendedStyle = WS_EX_DLGMODALFRAME;
  tmpl->cdit = 0;
  tmpl->cx = 100;
  tmpl->cy = 50;
  return buffer;
}

}  // namespace

INT_PTR RunEmptyDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD extraStyle) {
  EnterFilter enter;
  std::vector<WORD> buffer = EmptyDialogTemplate(extraStyle);
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                 reinterpret_cast<DLGTEMPLATE*>(buffer.data()), owner, proc,
                                 param);
}

HWND CreateEmptyDialog(HWND owner, DLGPROC proc, LPARAM param, DWORD extraStyle) {
  std::vector<WORD> buffer = EmptyDialogTemplate(extraStyle);
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                    reinterpret_cast<DLGTEMPLATE*>(buffer.data()), owner, proc,
                                    param);
}

FontMeasure::FontMeasure(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
  old_ = SelectObject(dc_, font);
}

FontMeasure::~FontMeasure() {
  SelectObject(dc_, old_);
  DeleteDC(dc_);
}

Size FontMeasure::Extent(const std::u16string& text) const {
  std::wstring w = W(text);
  RECT r{0, 0, 0, 0};
  if (w.empty()) return {0, LineHeight()};
  DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
  return {r.right - r.left, r.bottom - r.top};
}

Size FontMeasure::WrappedExtent(const std::u16string& text, int32_t width) const {
  std::wstring w = W(text);
  RECT r{0, 0, width, 0};
  if (w.empty()) return {0, LineHeight()};
  DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT | DT_WORDBREAK);
  return {r.right - r.left, r.bottom - r.top};
}

int32_t FontMeasure::LineHeight() const {
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  return tm.tmHeight;
}

void SetClientSize(HWND hwnd, int width, int height, UINT dpi) {
  RECT r{0, 0, width, height};
  AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), dpi);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Frames differ between systems: correct by what the client area really became.
  RECT client{};
  GetClientRect(hwnd, &client);
  int dw = width - client.right;
  int dh = height - client.bottom;
  if (dw != 0 || dh != 0) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CenterOnOwner(HWND hwnd, HWND owner) {
  RECT self{};
  GetWindowRect(hwnd, &self);
  const int w = self.right - self.left;
  const int h = self.bottom - self.top;
  HMONITOR monitor = MonitorFromWindow(owner ? owner : hwnd, MONITOR_DEFAULTTONEAREST);
  if (!owner) monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(monitor, &mi);
  RECT area = mi.rcWork;
  RECT around = area;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  int x = around.left + ((around.right - around.left) - w) / 2;
  int y = around.top + ((around.bottom - around.top) - h) / 2;
  x = std::max<int>(area.left, std::min<int>(x, area.right - w));
  y = std::max<int>(area.top, std::min<int>(y, area.bottom - h));
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                 HFONT font, DWORD exStyle) {
  HWND child = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10,
                               10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
  if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void PlaceChild(HWND child, const Rect& r) {
  // Layouts run again (another language, resolution or size), and each move costs the window
  // system's time (a combo box moves its list window too): a child already in place stays.
  RECT now{};
  GetWindowRect(child, &now);
  // A combo box's window is as high as it is closed; its height as placed is its open list's.
  RECT dropped{};
  if (TDropList::IsComboLike(child) &&
      SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped))) {
    now.bottom = now.top + (dropped.bottom - dropped.top);
  }
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&now), 2);
  if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom)
    return;
  SetWindowPos(child, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

int CheckBoxHeight(UINT dpi) {
  return std::max(ScaleForDpi(17, dpi), SystemMetricForDpi(SM_CYMENUCHECK, dpi) + 4);
}

int CheckGlyphWidth(UINT dpi) {
  return std::max(ScaleForDpi(17, dpi), SystemMetricForDpi(SM_CXMENUCHECK, dpi) + ScaleForDpi(6, dpi));
}

std::u16string WithoutAccelerator(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace tv
