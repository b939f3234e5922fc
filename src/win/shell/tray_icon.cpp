/*
 * Keeps one notification-area icon in a NOTIFYICONDATAW record. The record is sent to the shell
 * with Shell_NotifyIconW and addressed through a hidden window whose handle is also the icon's ID.
 * Setters change the record and call Refresh, which sends NIM_MODIFY only while the icon is
 * visible. NIF_INFO is set only for the duration of ShowBalloonHint, so no other send repeats a
 * balloon. The hidden window turns callback messages into the std::function events and drives the
 * animation timer.
 */
#include "win/shell/tray_icon.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "win/common/wstr.h"

namespace tv {

namespace {

constexpr UINT_PTR kAnimTimer = 1;

void CopyText(wchar_t* to, size_t capacity, const std::u16string& text) {
  // The text is cut to capacity - 1 units. Because the whole buffer is zeroed first, its last unit
  // always remains the terminator.
  std::wstring w = W(CutText(text, capacity - 1));
  std::fill(to, to + capacity, L'\0');
  std::copy(w.begin(), w.end(), to);
}

// Where each record that NotifyIconDataSize names ends in the 32-bit layout, and where the same
// fields end in this build's: a 64-bit record has 8-byte handles and padding, and the shell
// reads only the fields of a size it knows.
struct RecordEnd {
  uint32_t size32;
  uint32_t size;
};
// Sizes are matched by their 32-bit value. A size that is not in the table falls back to the full
// record.
constexpr RecordEnd kRecordEnds[] = {
    {152, NOTIFYICONDATAW_V1_SIZE}, {932, offsetof(NOTIFYICONDATAW, dwInfoFlags)},
    {936, NOTIFYICONDATAW_V2_SIZE}, {952, NOTIFYICONDATAW_V3_SIZE},
    {956, sizeof(NOTIFYICONDATAW)},
};
// In a 32-bit build, both columns must agree.
static_assert(sizeof(void*) != 4 || std::all_of(std::begin(kRecordEnds), std::end(kRecordEnds),
                                                [](RecordEnd e) { return e.size == e.size32; }),
              "the 32-bit layout is the one NotifyIconDataSize counts in");

uint32_t RecordSize() {
  // The real version: GetVersionEx reports what the manifest admits.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto fn = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                  : nullptr;
  // A nonzero return is a failure status. The full record is used then.
  if (!fn || fn(&info) != 0) return sizeof(NOTIFYICONDATAW);
  return NotifyIconRecordSize(info.dwMajorVersion, info.dwMinorVersion);
}

}  // namespace

uint32_t NotifyIconRecordSize(uint32_t major, uint32_t minor) {
  const uint32_t size32 = NotifyIconDataSize(major, minor);
  for (const RecordEnd& e : kRecordEnds) {
    if (e.size32 == size32) return e.size;
  }
  return sizeof(NOTIFYICONDATAW);
}

TCustomTrayIconEx::TCustomTrayIconEx() {
  FData.cbSize = RecordSize();
  FData.uFlags = NIF_MESSAGE | NIF_ICON;
  FData.uCallbackMessage = WM_TRAYNOTIFY;
  FData.uTimeout = 10000;
}

TCustomTrayIconEx::~TCustomTrayIconEx() {
  if (FVisible) SetVisible(false);
}

bool TCustomTrayIconEx::Create() {
  if (!RegisterClass(kTrayWindowClass, 0)) return false;
  HWND hwnd = CreateWindowFor(kTrayWindowClass, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0,
                              nullptr, nullptr);
  if (!hwnd) return false;
  FData.hWnd = hwnd;
  // The handle is truncated to UINT to serve as the ID, so it stays the same for every later call.
  FData.uID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(hwnd));
  // No icon set yet means the executable's MAINICON at small-icon size.
  if (!FIcon) SetIcon(nullptr);
  return true;
}

bool TCustomTrayIconEx::SetVisible(bool visible) {
  if (!hwnd()) return false;
  if (visible) {
    FData.hIcon = FCurrentIcon;
    // A balloon prepared earlier is not shown when the icon is added.
    FData.uFlags &= ~static_cast<UINT>(NIF_INFO);
    FVisible = Shell_NotifyIconW(NIM_ADD, &FData) != FALSE;
    return FVisible;
  }
  // Removing may fail when the taskbar already went; the icon is gone then either way.
  const bool removed = Shell_NotifyIconW(NIM_DELETE, &FData) != FALSE;
  // FVisible is cleared even when the delete fails, so Refresh stops sending to an icon that is no
  // longer there.
  FVisible = false;
  return removed;
}

void TCustomTrayIconEx::SetIcon(HICON icon) {
  if (!icon) {
    icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  }
  FIcon = icon;
  // Setting the default icon also replaces a frame that the animation was showing.
  FCurrentIcon = icon;
  Refresh();
}

void TCustomTrayIconEx::SetHint(const std::u16string& hint) {
  const std::u16string cut = CutText(hint, kTrayTipMax);
  // An unchanged hint sends nothing.
  if (cut == FHint) return;
  FHint = cut;
  CopyText(FData.szTip, std::size(FData.szTip), FHint);
  // Without NIF_TIP, the shell shows no tooltip for an empty hint.
  if (FHint.empty())
    FData.uFlags &= ~static_cast<UINT>(NIF_TIP);
  else
    FData.uFlags |= NIF_TIP;
  Refresh();
}

void TCustomTrayIconEx::SetBalloonTitle(const std::u16string& title) {
  FBalloonTitle = CutText(title, kBalloonTitleMax);
  CopyText(FData.szInfoTitle, std::size(FData.szInfoTitle), FBalloonTitle);
}

void TCustomTrayIconEx::SetBalloonHint(const std::u16string& hint) {
  FBalloonHint = CutText(hint, kBalloonTextMax);
  CopyText(FData.szInfo, std::size(FData.szInfo), FBalloonHint);
}

void TCustomTrayIconEx::SetBalloonTimeout(uint32_t ms) { FData.uTimeout = ms; }

void TCustomTrayIconEx::ShowBalloonHint() {
  FData.uFlags |= NIF_INFO;
  // Zero flags go with an empty hint, which the header says hides a balloon that is showing.
  FData.dwInfoFlags = FBalloonHint.empty() ? 0 : FBalloonFlags;
  if (FVisible) Shell_NotifyIconW(NIM_MODIFY, &FData);
  // A later refresh must not show the balloon again.
  FData.uFlags &= ~static_cast<UINT>(NIF_INFO);
}

bool TCustomTrayIconEx::Refresh() {
  FData.hIcon = FCurrentIcon;
  if (!FVisible) return true;
  const UINT flags = FData.uFlags;
  FData.uFlags &= ~static_cast<UINT>(NIF_INFO);
  const bool ok = Shell_NotifyIconW(NIM_MODIFY, &FData) != FALSE;
  // NIF_INFO stays cleared afterwards even if it was set before the call.
  FData.uFlags = flags & ~static_cast<UINT>(NIF_INFO);
  return ok;
}

void TCustomTrayIconEx::SetIconIndex(int index) {
  FIconIndex = index;
  // An out-of-range index is stored but changes nothing. The timer then restarts from it: with 3
  // icons, index 5 leads to 5 + 1 < 3 being false, so the next frame is 0.
  if (index >= 0 && static_cast<size_t>(index) < FIconList.size()) {
    FCurrentIcon = FIconList[static_cast<size_t>(index)];
    Refresh();
  }
}

void TCustomTrayIconEx::SetAnimate(bool animate) {
  if (animate == FAnimate) return;
  FAnimate = animate;
  if (!hwnd()) return;
  if (animate)
    SetTimer(hwnd(), kAnimTimer, FAnimateInterval, nullptr);
  else
    KillTimer(hwnd(), kAnimTimer);
}

void TCustomTrayIconEx::SetAnimateInterval(UINT ms) {
  FAnimateInterval = ms;
  // SetTimer with the same ID replaces the running timer's interval.
  if (FAnimate && hwnd()) SetTimer(hwnd(), kAnimTimer, ms, nullptr);
}

void TCustomTrayIconEx::OnNotify(UINT event) {
  POINT pt{};
  GetCursorPos(&pt);
  switch (event) {
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(pt);
      break;
    case WM_LBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(TrayButton::Left, pt);
      FIsClicked = true;
      break;
    case WM_LBUTTONUP:
      // A click counts only after a left button-down on the icon, so a release that began
      // elsewhere fires OnMouseUp alone.
      if (FIsClicked) {
        FIsClicked = false;
        if (OnClick) OnClick();
      }
      if (OnMouseUp) OnMouseUp(TrayButton::Left, pt);
      break;
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(TrayButton::Right, pt);
      break;
    case WM_RBUTTONUP:
      if (OnMouseUp) OnMouseUp(TrayButton::Right, pt);
      // The menu follows the button-up event at the same cursor point.
      if (PopupMenu) PopupMenu(pt);
      break;
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(TrayButton::Middle, pt);
      break;
    case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(TrayButton::Middle, pt);
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (OnDblClick) OnDblClick();
      break;
    case NIN_BALLOONHIDE:
    // Once the balloon is gone, NIF_INFO is dropped.
    case NIN_BALLOONTIMEOUT: FData.uFlags &= ~static_cast<UINT>(NIF_INFO); break;
    case NIN_BALLOONUSERCLICK:
      if (OnBalloonClick) OnBalloonClick();
      break;
    default: break;
  }
}

LRESULT TCustomTrayIconEx::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT handled = 0;
  // The tray callback always reaches OnNotify. Every other message is offered to OnMessage first.
  if (msg != WM_TRAYNOTIFY && OnMessage && OnMessage(msg, wParam, lParam, handled)) return handled;
  switch (msg) {
    case WM_TRAYNOTIFY: OnNotify(LOWORD(lParam)); return 0;
    case WM_TIMER:
      if (wParam == kAnimTimer) {
        if (OnAnimate) OnAnimate();
        if (!FIconList.empty())
          SetIconIndex(FIconIndex + 1 < static_cast<int>(FIconList.size()) ? FIconIndex + 1 : 0);
        return 0;
      }
      break;
    // The session may end. When it does end (wParam true), the icon is removed so that none is
    // left behind.
    case WM_QUERYENDSESSION: return 1;
    case WM_ENDSESSION:
      if (wParam) SetVisible(false);
      return 0;
    default: break;
  }
  return DefaultProc(msg, wParam, lParam);
}

}  // namespace tv
