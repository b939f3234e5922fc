// TtvMain's tray icon: the state icons and tooltip, the tray menu, clicks, balloons and what a
// click on one leads to, minimizing to the tray and re-adding the icon after the taskbar comes
// back. The decisions are TrayController's (shell/tray.h).
#include <windows.h>

#include <commctrl.h>

#include <array>

#include "editor/editing_commands.h"
#include "editor/macro_tree_model.h"
#include "hotkeys/global_hotkeys.h"
#include "playback/player.h"
#include "shell/tray.h"
#include "win/common/dpi.h"
#include "win/common/wstr.h"
#include "win/controls/bubble_help.h"
#include "win/editor/macro_tree.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/recording/recording_binding.h"
#include "win/shell/main_window.h"
#include "win/shell/tray_icon.h"

namespace tv {

namespace {

constexpr UINT_PTR kTrayTimerId = 0x5301;
constexpr UINT_PTR kTrayDelayTimerId = 0x5302;
constexpr UINT_PTR kAnimTimerId = 0x5303;
// A row is marked this far right of its left edge (96 dpi), inside its icon.
constexpr int kTreeIndent = 18;
constexpr ULONG_PTR kNoImage = ~ULONG_PTR{0};
// Posted to the tray window: open the settings with balloon wParam.
constexpr UINT kOpenSettingsMessage = WM_APP + 0x21;

UINT_PTR TimerId(TrayTimer timer) {
  switch (timer) {
    case TrayTimer::Tray: return kTrayTimerId;
    case TrayTimer::TrayDelay: return kTrayDelayTimerId;
    case TrayTimer::Anim: return kAnimTimerId;
  }
  return 0;
}

HICON LoadIconAt(const wchar_t* name, int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

struct TtvMain::TrayParts final : TrayPort, RowBalloonPort {
  explicit TrayParts(TtvMain& m)
      : main(m), controller(*this, m.Texts(), m.app().ApplicationTitle()) {}
  ~TrayParts() override {
    if (main.editor_) main.editor_->SetRowBalloon(nullptr);
    CloseBubbleHelp();
    FreeImages();
  }

  void LoadImages() {
    FreeImages();
    // The taskbar draws its icons at the system's resolution, whichever monitor the window is on.
    HDC screen = GetDC(nullptr);
    const UINT dpi = screen ? static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY)) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    iconSize = SystemMetricForDpi(SM_CXSMICON, dpi);
  }
  // Each picture is loaded when it is first shown: at start only the idle icon is (loading an
  // icon is slow on some systems, and the others may never be needed).
  HICON StateIcon(size_t i) {
    if (!stateIcons[i])
      stateIcons[i] = LoadIconAt((L"TRAY_ICON_" + std::to_wstring(i)).c_str(), iconSize);
    return stateIcons[i];
  }
  HICON MenuImage(size_t i) {
    if (!menuImages[i])
      menuImages[i] = LoadIconAt((L"MENU_ICON_" + std::to_wstring(i)).c_str(), iconSize);
    return menuImages[i];
  }
  void FreeImages() {
    for (HICON& icon : stateIcons) {
      if (icon) DestroyIcon(icon);
      icon = nullptr;
    }
    for (HICON& icon : menuImages) {
      if (icon) DestroyIcon(icon);
      icon = nullptr;
    }
  }

  TrayProgramState State() {
    App& app = main.app();
    Player& player = main.GetPlayer();
    return {app.IsRecording(), player.Playing(), player.Playing() && player.Paused(),
            app.Caption(), player.WaitText()};
  }

  // TrayPort
  bool AddIcon(int stateIcon, const std::u16string& tip) override {
    SetStateIcon(stateIcon);
    icon.SetHint(tip);
    return icon.SetVisible(true);
  }
  void RemoveIcon() override { icon.SetVisible(false); }
  void SetStateIcon(int stateIcon) override {
    if (stateIcon < 0 || static_cast<size_t>(stateIcon) >= stateIcons.size()) return;
    HICON wanted = StateIcon(static_cast<size_t>(stateIcon));
    if (wanted && wanted != shownIcon) {
      shownIcon = wanted;
      icon.SetIcon(wanted);
    }
  }
  void SetTip(const std::u16string& tip) override { icon.SetHint(tip); }
  void ShowBalloon(const std::u16string& title, const std::u16string& text,
                   uint32_t timeoutMs) override {
    icon.SetBalloonTitle(title);
    icon.SetBalloonHint(text);
    icon.SetBalloonTimeout(timeoutMs);
    icon.ShowBalloonHint();
  }
  void StartTimer(TrayTimer timer, uint32_t ms) override {
    if (main.hwnd()) SetTimer(main.hwnd(), TimerId(timer), ms, nullptr);
  }
  void StopTimer(TrayTimer timer) override {
    if (main.hwnd()) KillTimer(main.hwnd(), TimerId(timer));
  }
  bool MainWindowVisible() override { return main.IsMainWindowVisible(); }
  void PopupMenu(Point at) override { ShowMenu(POINT{at.x, at.y}); }
  void OpenMainWindow() override { main.app().Commands.Execute(CmdId::OpenMainWndAct); }
  bool BubbleActionInTree() override {
    const TMacroAction* action = main.GetPlayer().BubbleAction;
    return action && main.TreeModel().RowOf(*action).has_value();
  }
  void ShowBalloonAtBubbleAction(int textNumber) override {
    const TMacroAction* action = main.GetPlayer().BubbleAction;
    if (!action) return;
    auto row = main.TreeModel().RowOf(*action);
    if (!row) return;
    main.TreeModel().SelectRow(*row);
    main.Tree().ScrollIntoView(*row, true);
    main.app().Refresh();
    ShowRowBalloon(main.Texts().Text(textNumber), *row);
  }
  void OpenSettingsAtBalloon(int balloon) override {
    if (main.openSettingsAtBalloon) {
      main.openSettingsAtBalloon(balloon);
    } else if (icon.hwnd()) {
      // The dialog runs once the shell's notification has been answered.
      PostMessageW(icon.hwnd(), kOpenSettingsMessage, static_cast<WPARAM>(balloon), 0);
    }
  }

  // RowBalloonPort: the balloon at a macro row points the tree's indent right of the row's left
  // edge, halfway down the row: at its top edge the tail would point at the line between two
  // rows. Without a row, at the top of the rows (the list's rows start below its header).
  void ShowRowBalloon(const std::u16string& text, std::optional<size_t> row) override {
    HWND list = main.Tree().List();
    if (!list) return;
    RECT r{};
    if (row) {
      r.left = LVIR_BOUNDS;
      if (!SendMessageW(list, LVM_GETITEMRECT, *row, reinterpret_cast<LPARAM>(&r))) return;
    } else {
      RECT header{};
      HWND h = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
      if (h && IsWindowVisible(h)) GetWindowRect(h, &header);
      r.top = header.bottom - header.top;
    }
    POINT at{r.left + Scale(list, kTreeIndent), row ? (r.top + r.bottom) / 2 : r.top};
    ClientToScreen(list, &at);
    ShowBubbleHelpAt(RECT{at.x, at.y, at.x, at.y}, text);
  }

  // TrayPopup at a screen point; the chosen command runs on the main window.
  void ShowMenu(POINT at) {
    HWND owner = icon.hwnd();
    if (!owner || menuOpen) return;
    auto items = BuildTrayMenu(main.app().Commands, main.app().Document.IsEmpty());
    HMENU menu = CreatePopupMenu();
    for (const auto& item : items) {
      if (item.separator) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      std::wstring caption = W(item.caption);
      MENUITEMINFOW mi{};
      mi.cbSize = sizeof(mi);
      mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
      mi.wID = kCommandIdBase + static_cast<UINT>(item.command);
      mi.dwTypeData = caption.data();
      mi.fState = (item.enabled ? MFS_ENABLED : MFS_GRAYED) | (item.isDefault ? MFS_DEFAULT : 0);
      // Every item takes the image column (an empty one without an image), so that all are
      // measured alike.
      mi.fMask |= MIIM_BITMAP;
      mi.hbmpItem = HBMMENU_CALLBACK;
      mi.dwItemData = item.image >= 0 ? static_cast<ULONG_PTR>(item.image) : kNoImage;
      InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mi);
    }
    // The menu closes when the user clicks elsewhere only while the program is in front.
    SetForegroundWindow(owner);
    menuOpen = true;
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_BOTTOMALIGN,
                         at.x, at.y, owner, nullptr));
    menuOpen = false;
    PostMessageW(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen) PostMessageW(main.hwnd(), WM_COMMAND, chosen, 0);
  }

  // Messages of the tray window: the menu images, drawn by the window that owns the menu, and
  // the settings a pause balloon leads to.
  bool OwnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == kOpenSettingsMessage) {
      main.OpenSettingsAt(static_cast<int>(wParam), -1);
      result = 0;
      return true;
    }
    if (msg == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (mi->CtlType != ODT_MENU) return false;
      mi->itemWidth = static_cast<UINT>(iconSize);
      mi->itemHeight = static_cast<UINT>(iconSize);
      result = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (di->CtlType != ODT_MENU) return false;
      result = TRUE;
      if (di->itemData >= menuImages.size()) return true;
      HICON image = MenuImage(di->itemData);
      const RECT& r = di->rcItem;
      const int y = r.top + (r.bottom - r.top - iconSize) / 2;
      if (image) DrawIconEx(di->hDC, r.left, y, image, iconSize, iconSize, 0, nullptr, DI_NORMAL);
      return true;
    }
    return false;
  }

  TtvMain& main;
  TTrayIconEx icon;
  TrayController controller;
  std::array<HICON, 4> stateIcons{};
  std::array<HICON, 3> menuImages{};
  HICON shownIcon = nullptr;
  int iconSize = 16;
  bool menuOpen = false;
  UINT taskbarCreated = 0;
};

void TtvMain::TrayPartsDeleter::operator()(TrayParts* parts) const { delete parts; }

void TtvMain::CreateTray() {
  tray_.reset(new TrayParts(*this));
  TrayParts& t = *tray_;
  t.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  // Explorer runs with more rights than a program that may run elevated: let its message in.
  ChangeWindowMessageFilterEx(hwnd(), t.taskbarCreated, MSGFLT_ALLOW, nullptr);
  t.LoadImages();
  if (editor_) editor_->SetRowBalloon(&t);
  if (!t.icon.Create()) return;
  t.controller.bubbleHints = [this] { return fdoBubbleHints; };
  t.controller.hotkeyNote = [this] {
    return InactiveHotkeysNote(*texts_, CurrentSharedTexts(), &SystemKeyNames(),
                               Hotkeys().InactiveHotkeys());
  };
  // A press on the icon is aimed at the program, though the hook sees it on the shell's window.
  auto trayPressed = [this](POINT p) {
    if (app_.IsRecording() && recording_)
      recording_->recorder().TrayIconPressed({p.x, p.y}, recording_->clock().NowMs());
  };
  t.icon.OnMouseDown = [&t, trayPressed](TrayButton b, POINT p) {
    trayPressed(p);
    t.controller.MouseDown(b);
  };
  t.icon.OnMouseUp = [&t](TrayButton b, POINT p) { t.controller.MouseUp(b, {p.x, p.y}); };
  t.icon.OnDblClick = [&t, trayPressed] {
    POINT p{};
    GetCursorPos(&p);
    trayPressed(p);
    t.controller.DoubleClick();
  };
  t.icon.OnBalloonClick = [&t] { t.controller.BalloonClick(); };
  t.icon.PopupMenu = [&t](POINT p) {
    // Messages waiting for the program (a pending refresh) are handled before the menu opens.
    MSG msg;
    while (PeekMessageW(&msg, t.icon.hwnd(), 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    t.ShowMenu(p);
  };
  t.icon.OnMessage = [&t](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return t.OwnMessage(msg, wParam, lParam, result);
  };

  Command& open = app_.Commands[CmdId::OpenMainWndAct];
  subs_ += open.onExecute.Bind([this] {
    ShowMainWindow();
    BringToFrontAndFocusTree();
  });
  // A receiver given before the window was created (a test's) stays.
  if (!onBalloon) {
    onBalloon = [this](const std::u16string& text, TBubbleType type, uint32_t timeoutMs) {
      if (tray_) tray_->controller.ShowBalloon(text, type, timeoutMs);
    };
  }
  subs_ += app_.ops.updateTray.Bind([this] {
    if (tray_) tray_->controller.Refresh(tray_->State());
  });
  // The tooltip says what a waiting playback waits for, second by second, as the status bar.
  auto playerStatus = std::move(onPlayerStatus);
  onPlayerStatus = [this, playerStatus] {
    if (playerStatus) playerStatus();
    if (tray_) tray_->controller.Refresh(tray_->State());
  };
  t.controller.Start(t.State());
}

HWND TtvMain::TrayWindow() const { return tray_ ? tray_->icon.hwnd() : nullptr; }

std::u16string TtvMain::TrayTip() const { return tray_ ? tray_->icon.Hint() : std::u16string(); }

bool TtvMain::HandleTrayMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (!tray_) return false;
  TrayParts& t = *tray_;
  if (msg != 0 && msg == t.taskbarCreated) {
    t.controller.TaskbarCreated();
    return true;
  }
  switch (msg) {
    case WM_TIMER:
      switch (wParam) {
        case kTrayTimerId: t.controller.TrayTimerTimer(); return true;
        case kTrayDelayTimerId: t.controller.DelayTimerTimer(); return true;
        case kAnimTimerId: t.controller.AnimTimerTick(); return true;
        default: return false;
      }
    case WM_SIZE:
      // Minimized, the program lives in the tray: no taskbar button.
      if (wParam == SIZE_MINIMIZED && !minimizedToTray_) {
        CloseBubbleHelp();
        ShowWindow(hwnd(), SW_HIDE);
        minimizedToTray_ = true;
        app_.Refresh();
      }
      return false;
    case WM_DESTROY:
      CloseBubbleHelp();
      t.icon.SetVisible(false);
      return false;
    default: return false;
  }
}

}  // namespace tv
