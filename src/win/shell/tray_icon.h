#pragma once
// TCustomTrayIconEx: the program's icon in the taskbar's notification area, over
// Shell_NotifyIconW with a hidden window of its own that receives the icon's notifications.
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/tray.h"
#include "win/common/window.h"

namespace tv {

inline constexpr wchar_t kTrayWindowClass[] = L"TTrayIconEx";
inline constexpr UINT WM_TRAYNOTIFY = WM_USER + kTrayCallbackOffset;

// The notify-icon record size for a Windows version in this build's layout: the fields that
// NotifyIconDataSize counts in the 32-bit layout.
uint32_t NotifyIconRecordSize(uint32_t major, uint32_t minor);

class TCustomTrayIconEx final : public Window<TCustomTrayIconEx> {
 public:
  TCustomTrayIconEx();
  ~TCustomTrayIconEx();

  // The hidden window; the icon's ID is its handle.
  bool Create();

  // Adds (NIM_ADD) or removes (NIM_DELETE) the icon; false when the shell refused.
  bool SetVisible(bool visible);
  bool Visible() const { return FVisible; }
  // Default and current icon (not owned); none means the application's icon.
  void SetIcon(HICON icon);
  void SetHint(const std::u16string& hint);
  const std::u16string& Hint() const { return FHint; }
  void SetBalloonTitle(const std::u16string& title);
  void SetBalloonHint(const std::u16string& hint);
  void SetBalloonTimeout(uint32_t ms);
  uint32_t GetBalloonTimeout() const { return FData.uTimeout; }
  // Shows the balloon of BalloonTitle and BalloonHint; an empty hint hides the one that shows.
  void ShowBalloonHint();
  // Sends the current icon and tip to the shell when the icon is visible.
  bool Refresh();

  // Animation over an icon list (icons not owned), one image per AnimateInterval.
  void SetIcons(std::vector<HICON> icons) { FIconList = std::move(icons); }
  void SetIconIndex(int index);
  void SetAnimate(bool animate);
  void SetAnimateInterval(UINT ms);

  // Events; positions are the cursor's in screen coordinates.
  std::function<void(TrayButton, POINT)> OnMouseDown;
  std::function<void(TrayButton, POINT)> OnMouseUp;
  std::function<void(POINT)> OnMouseMove;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnBalloonClick;
  std::function<void()> OnAnimate;
  // The popup menu on a right click: brings the program forward and shows it at the point.
  std::function<void(POINT)> PopupMenu;
  // Any other message of the hidden window first (the popup menu's owner-drawn images); true
  // when it was handled.
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> OnMessage;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void OnNotify(UINT event);

  bool FAnimate = false;
  std::u16string FBalloonHint;
  std::u16string FBalloonTitle;
  DWORD FBalloonFlags = NIIF_NONE;
  bool FIsClicked = false;
  HICON FCurrentIcon = nullptr;
  NOTIFYICONDATAW FData{};
  HICON FIcon = nullptr;
  std::vector<HICON> FIconList;
  UINT FAnimateInterval = 1000;
  std::u16string FHint;
  int FIconIndex = 0;
  bool FVisible = false;
};

using TTrayIconEx = TCustomTrayIconEx;

}  // namespace tv
