/*
 * Builds a hotkey editing control out of child windows: four push-like modifier buttons, a drop
 * list whose key presses become the combination, a drawn clear picture and an owner-drawn warning
 * picture with a tooltip. The HotkeyEditModel holds the state. Input goes into the model (KeyDown,
 * SelectEntry, SetModifierDown, Clear), and the model's OnChange calls ModelChanged. Sync then
 * copies the model back onto the child windows, laying them out again only when button visibility
 * or captions changed. Buttons and tooltip are made on first need, and creation options reach
 * WM_CREATE through a thread-local pointer that Create sets.
 */
#include "win/hotkeys/hotkey_edit.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <utility>

#include "i18n/shared_texts.h"
#include "win/common/dpi.h"
#include "win/common/windowsx_crackers.h"
#include "win/common/wstr.h"
#include "win/controls/drop_list.h"
#include "win/hotkeys/win_hotkeys.h"
#include "win/i18n/translate_window.h"

namespace tv {

namespace {

// Sizes at 96 dpi.
constexpr int W_OFFSET = 2;
// The narrowest a modifier button gets; ButtonWidth widens all four alike when a caption needs
// more.
constexpr int BTNWIDTH = 50;
// A modifier button's caption keeps this much room beside it (frame and inner margin, both sides).
constexpr int kButtonTextMargin = 12;
// The least height of the control, before the closed key list's own height is considered.
constexpr int DEF_BTNHEIGHT = 21;
// Width of each picture slot, the warning's and the clear picture's alike.
constexpr int RESET_BTN_WIDTH = 21;
constexpr int kIconSize = 16;
// Rows the open list shows: used both for CB_SETMINVISIBLE and for the dropped height Layout gives
// the list.
constexpr int kDropDownRows = 16;

constexpr int kComboId = 10;
// The buttons take ids 20 to 23 in Modifier order, and WM_COMMAND maps an id back by subtracting
// this; kHotkeyWarnId (30) lies outside that range.
constexpr int kFirstButtonId = 20;

// Luminance of a colour as the theme check weighs it.
int Luminance(COLORREF c) {
  // The weights sum to 256, so the result runs from 0 to 255: white gives 255, pure blue
  // 28*255/256 = 27.
  return (77 * GetRValue(c) + 151 * GetGValue(c) + 28 * GetBValue(c)) / 256;
}

// Messages a key press leaves behind (the characters TranslateMessage made of it): the list
// must not see them, and a dialog must not take Alt+letter as a mnemonic.
void DropPendingCharacters() {
  MSG m;
  // Each range takes a message and its dead-key twin, removed from the whole thread's queue (null
  // window), not only the list's.
  while (PeekMessageW(&m, nullptr, WM_CHAR, WM_DEADCHAR, PM_REMOVE)) {
  }
  while (PeekMessageW(&m, nullptr, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE)) {
  }
}

// The options of the control that Create is making on this thread, for its WM_CREATE (a control
// made by class name has none).
thread_local const HotkeyEditOptions* tCreating = nullptr;

}  // namespace

// The model starts with the current language's shared texts and the system's key names; routing
// its OnChange to ModelChanged makes every model change reach the screen, the owner and the
// parent.
TVisualHotkeyEdit::TVisualHotkeyEdit() : model_(CurrentSharedTexts(), &SystemKeyNames()) {
  model_.OnChange = [this] { ModelChanged(); };
}

bool TVisualHotkeyEdit::Register() {
  return ControlClass<TVisualHotkeyEdit>::Register(kHotkeyEditClass);
}

HWND TVisualHotkeyEdit::Create(HWND parent, int id, DWORD style,
                               const HotkeyEditOptions& options) {
  // WM_CREATE arrives inside the creation call, so the caller's options are still alive when it
  // reads them; clearing afterwards leaves nothing behind for a control later made by class name.
  tCreating = &options;
  HWND hwnd =
      ControlClass<TVisualHotkeyEdit>::Create(kHotkeyEditClass, parent, id, style, 300, 24);
  tCreating = nullptr;
  return hwnd;
}

TVisualHotkeyEdit* TVisualHotkeyEdit::From(HWND hwnd) {
  return ControlClass<TVisualHotkeyEdit>::From(hwnd, kHotkeyEditClass);
}

void TVisualHotkeyEdit::CreateChildren() {
  // The warning is a window of its own whose text is its hint, so that the tooltip and screen
  // readers (and other programs) find the reason where the picture is.
  warn_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_OWNERDRAW | SS_NOTIFY, 0, 0, 10, 10,
                          hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHotkeyWarnId)),
                          GetModuleHandleW(nullptr), nullptr);
  // Marks the window so a translation walk over the form knows it as a hotkey edit.
  SetTranslationKind(hwnd_, ComponentKind::HotkeyEdit);
  CreateCombo();
  // Fills the list from the model; buttons and tooltip are still not made unless the model needs
  // them.
  Sync();
}

// Windows are made when they are first needed: a settings page holds three of these controls,
// and each window made costs the window system's time while the page opens.
void TVisualHotkeyEdit::EnsureButtons() {
  // buttons_[0] stands for all four, since they are only ever made together.
  if (buttons_[0]) return;
  for (int m = 0; m < 4; ++m) {
    buttons_[m] = CreateWindowExW(
        0, L"Button", L"", WS_CHILD | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0, 10, 10, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + m)),
        GetModuleHandleW(nullptr), nullptr);
    if (font_) SendMessageW(buttons_[m], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // New buttons take the control's enabled state, because WM_ENABLE only reaches buttons that
    // already exist.
    EnableWindow(buttons_[m], IsWindowEnabled(hwnd_));
  }
  // Captions must be set before Layout asks ButtonWidth to measure them.
  SyncButtons();
}

void TVisualHotkeyEdit::EnsureTooltip() {
  if (tooltip_) return;
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                             0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  // A failed tooltip leaves tooltip_ null, so the next EnsureTooltip tries again; until then
  // warnings and hints show no tip.
  if (!tooltip_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_SUBCLASS lets the tooltip watch the warning picture's mouse itself; the callback text
  // makes it ask through TTN_GETDISPINFOW, answered in Handle from warnHint_.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(warn_);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Hints of two or three lines rather than one line across the screen.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleForDpi(320, DpiForWindow(hwnd_)));
  // Whichever comes second, the tooltip here or the combo in CreateCombo, adds the list's tool.
  AddListTools();
}

void TVisualHotkeyEdit::AddListTools() {
  if (!tooltip_ || !combo_) return;
  // The list's filter passes the mouse on to the tooltip (ListMessage).
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // Without TTF_SUBCLASS the tooltip sees the list's mouse only through TTM_RELAYEVENT in
  // ListMessage.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(combo_);
  tool.lpszText = hint_.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TVisualHotkeyEdit::CreateCombo() {
  // Remembered so Sync can tell when the model's Editable changes and restyle the list.
  comboEditable_ = model_.Editable();
  // The drop list makes its list window only when it is opened: a ComboBox makes one at once,
  // which under Wine costs more than the rest of the control.
  combo_ = TDropList::Create(hwnd_, kComboId,
                             WS_VISIBLE | WS_TABSTOP | (comboEditable_ ? CBS_DROPDOWN : CBS_DROPDOWNLIST),
                             font_);
  SendMessageW(combo_, CB_SETMINVISIBLE, kDropDownRows, 0);
  list_ = TDropList::From(combo_);
  if (list_) {
    // The filter sees each list message first; returning true consumes it with `result`.
    list_->Filter = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      return ListMessage(msg, wParam, lParam, result);
    };
  }
  AddListTools();
  // Makes the revision check in Sync treat the new list as out of date whenever the model's
  // revision is not 0.
  shownRevision_ = 0;
  Layout();
}

void TVisualHotkeyEdit::SetComboEditable(bool editable) {
  comboEditable_ = editable;
  // The low two bits of a combo box style hold its type (simple, drop-down, drop-down list); they
  // are cleared before the new type is set.
  const LONG style = GetWindowLongW(combo_, GWL_STYLE) & ~3L;
  SetWindowLongW(combo_, GWL_STYLE, style | (editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST));
  InvalidateRect(combo_, nullptr, TRUE);
}

void TVisualHotkeyEdit::SetHotkeyHint(const std::wstring& hint) {
  hint_ = hint;
  // An empty hint makes no tooltip, but an existing one still gets the empty text below.
  if (!hint_.empty()) EnsureTooltip();
  if (!tooltip_ || !combo_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(combo_);
  tool.lpszText = hint_.data();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TVisualHotkeyEdit::SetHotkeyTag(int tag) { SetTag(hwnd_, tag); }
int TVisualHotkeyEdit::HotkeyTag() const { return GetTag(hwnd_); }

namespace {

// The pictures by name and size, loaded once for every control of the program (they stay until
// it ends).
HICON SharedPicture(const wchar_t* name, int size) {
  // Keyed by name and size, so the same picture at two DPIs loads twice; a failed load leaves a
  // null entry, which the next call loads again. The icons are never destroyed.
  static std::map<std::pair<std::wstring, int>, HICON> pictures;
  HICON& icon = pictures[{name, size}];
  if (!icon) {
    icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
  }
  return icon;
}

}  // namespace

HICON TVisualHotkeyEdit::ResetPicture() const {
  // On a dark window colour the clear picture is drawn light.
  const bool dark = Luminance(GetSysColor(COLOR_WINDOW)) < 128;
  return SharedPicture(dark ? L"ID_HK_DELICON_WHITE" : L"ID_HK_DELICON", IconSize());
}

HICON TVisualHotkeyEdit::WarnPicture() const {
  return SharedPicture(L"ID_HK_WARNICON", IconSize());
}

int TVisualHotkeyEdit::IconSize() const { return ScaleForDpi(kIconSize, DpiForWindow(hwnd_)); }

int TVisualHotkeyEdit::PreferredHeight() const {
  // At 96 dpi this is the larger of 21 and the closed list's height, e.g. a 23-pixel list gives
  // 23.
  int height = ScaleForDpi(DEF_BTNHEIGHT, DpiForWindow(hwnd_));
  if (combo_) {
    RECT r{};
    GetWindowRect(combo_, &r);  // the closed box
    height = std::max(height, static_cast<int>(r.bottom - r.top));
  }
  return height;
}

RECT TVisualHotkeyEdit::ResetRect() const {
  RECT r{};
  // An empty rectangle means hidden: painting, hit tests and SyncWarning all check for it.
  if (!model_.ResetVisible()) return r;
  GetClientRect(hwnd_, &r);
  // The slot hugs the right edge; clamped at 0 on a control narrower than the slot.
  r.left = std::max(0L, r.right - ScaleForDpi(RESET_BTN_WIDTH, DpiForWindow(hwnd_)));
  return r;
}

RECT TVisualHotkeyEdit::WarnRect() const {
  RECT r{};
  if (!model_.WarnVisible()) return r;
  GetClientRect(hwnd_, &r);
  const UINT dpi = DpiForWindow(hwnd_);
  const int width = ScaleForDpi(RESET_BTN_WIDTH, dpi);
  // With the clear picture shown the warning moves one slot left: at 96 dpi in a 300-wide client,
  // clear spans 279 to 300 and the warning 256 to 277.
  if (model_.ShowResetButton()) r.right -= width + ScaleForDpi(W_OFFSET, dpi);
  r.left = std::max(0L, r.right - width);
  return r;
}

void TVisualHotkeyEdit::Layout() {
  if (!combo_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const UINT dpi = DpiForWindow(hwnd_);
  const int gap = ScaleForDpi(W_OFFSET, dpi);
  const int height = client.bottom;
  int x = 0;
  const bool buttons = model_.ButtonsVisible();
  // Buttons are made only once the model wants them; hidden, they keep their windows.
  if (buttons) EnsureButtons();
  const int width = buttons ? ButtonWidth(dpi) : 0;
  for (HWND button : buttons_) {
    if (!button) continue;
    ShowWindow(button, buttons ? SW_SHOWNA : SW_HIDE);
    if (!buttons) continue;
    // Each button gets the full client height; at 96 dpi four 50-wide buttons end with x = 4 * 52
    // = 208.
    PlaceIfMoved(button, {x, 0, x + width, height});
    x += width + gap;
  }
  // Room for the pictures stays reserved, so that the list does not jump when they come.
  int right = client.right;
  const int picture = ScaleForDpi(RESET_BTN_WIDTH, dpi) + gap;
  if (model_.ShowResetButton()) right -= picture;
  // The warning slot is always kept and the clear slot when shown: 300 wide with both, right = 300
  // - 2 * 23 = 254.
  right -= picture;
  RECT closed{};
  GetWindowRect(combo_, &closed);
  const int closedHeight = closed.bottom - closed.top;
  // Clamped to at least 1 so a failed query cannot leave the list without rows.
  const int itemHeight =
      std::max(1, static_cast<int>(SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0)));
  // A combo box's height is its open list's.
  const int top = std::max(0, (height - closedHeight) / 2);
  // The list never gets a negative width; its height holds the open list, e.g. closed 21 and rows
  // 15 give 21 + 240 + 2 = 263.
  const RECT list{x, top, std::max(x, right), top + closedHeight + itemHeight * kDropDownRows + 2};
  RECT now{};
  GetWindowRect(combo_, &now);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&now), 2);
  // A closed combo box reports its closed height: only its place and width tell a change.
  if (now.left != list.left || now.top != list.top || now.right != list.right ||
      droppedHeight_ != list.bottom - list.top) {
    droppedHeight_ = list.bottom - list.top;
    SetWindowPos(combo_, nullptr, list.left, list.top, list.right - list.left, droppedHeight_,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The warning's slot depends on the same client width, so it is placed again each time.
  SyncWarning();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

int TVisualHotkeyEdit::ButtonWidth(UINT dpi) const {
  // The designed width, or wider where a caption needs it ("Umschalt"); all four alike.
  int widest = 0;
  if (HDC dc = GetDC(hwnd_)) {
    // The caption is measured with the font the buttons are given, when there is one.
    HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
    for (HWND button : buttons_) {
      if (!button) continue;
      wchar_t caption[64] = {};
      // Captions are read up to 63 characters.
      const int length = GetWindowTextW(button, caption, 64);
      SIZE size{};
      if (length > 0 && GetTextExtentPoint32W(dc, caption, length, &size))
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  // A caption 45 pixels wide at 96 dpi gives max(50, 45 + 12) = 57 for every button.
  return std::max(ScaleForDpi(BTNWIDTH, dpi), widest + ScaleForDpi(kButtonTextMargin, dpi));
}

void TVisualHotkeyEdit::PlaceIfMoved(HWND child, const RECT& r) {
  RECT now{};
  GetWindowRect(child, &now);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&now), 2);
  // Skipping an unchanged place avoids needless moves and repaints on each Layout.
  if (!EqualRect(&now, &r)) {
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TVisualHotkeyEdit::SyncWarning() {
  if (!warn_) return;
  const RECT r = WarnRect();
  const bool shown = r.right > r.left;
  if (shown) {
    // The tooltip is made only once a warning actually shows.
    EnsureTooltip();
    PlaceIfMoved(warn_, r);
  }
  // A hidden warning has empty text, so its window's text is the hint only while it is seen.
  const std::wstring hint = shown ? W(model_.WarnHint()) : std::wstring();
  if (hint != warnHint_) {
    warnHint_ = hint;
    SetWindowTextW(warn_, warnHint_.c_str());
    // An open tooltip shows the new reason at once.
    if (tooltip_) SendMessageW(tooltip_, TTM_UPDATE, 0, 0);
  }
  // ShowWindow runs only when visibility changes.
  if (shown != (IsWindowVisible(warn_) != FALSE)) ShowWindow(warn_, shown ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(warn_, nullptr, TRUE);
}

void TVisualHotkeyEdit::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  // Centres the icon in its slot: a 21 by 23 slot with a 16-pixel icon draws it at offsets 2 and
  // 3.
  auto draw = [&](HICON icon, RECT r) {
    if (!icon || r.right <= r.left) return;
    const int size = IconSize();
    const int x = r.left + (r.right - r.left - size) / 2;
    const int y = r.top + (r.bottom - r.top - size) / 2;
    DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
  };
  const RECT reset = ResetRect();
  // Only the clear picture is painted here; the warning draws itself through WM_DRAWITEM.
  if (reset.right > reset.left) draw(ResetPicture(), reset);
  EndPaint(hwnd_, &ps);
}

void TVisualHotkeyEdit::FillCombo() {
  // Redraw is off while the rows are replaced so the list does not repaint per row; the revision
  // marks which list is now shown.
  SendMessageW(combo_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
  for (const TKeyItem& item : model_.KeyList())
    SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item.Name).c_str()));
  SendMessageW(combo_, WM_SETREDRAW, TRUE, 0);
  shownRevision_ = model_.ListRevision();
}

void TVisualHotkeyEdit::Sync() {
  if (!combo_) return;
  // Set for the whole Sync, so notifications the list sends about these changes are ignored in
  // WM_COMMAND.
  syncing_ = true;
  if (model_.Editable() != comboEditable_) SetComboEditable(model_.Editable());
  // Read before SyncButtons and Layout may change it, to compare with what the model now wants.
  const bool buttonsShown =
      buttons_[0] && (GetWindowLongW(buttons_[0], GWL_STYLE) & WS_VISIBLE) != 0;
  const bool captionsChanged = SyncButtons();
  if (shownRevision_ != model_.ListRevision()) FillCombo();
  // An index of -1 clears the selection.
  SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(model_.ItemIndex()), 0);
  // An editable list with no matching row shows the model's own text instead.
  if (comboEditable_ && model_.ItemIndex() < 0)
    SetWindowTextW(combo_, W(model_.ComboText()).c_str());
  // Layout runs only when visibility or a caption changed, since the button width follows the
  // captions.
  if (buttonsShown != model_.ButtonsVisible() || captionsChanged) Layout();
  SyncWarning();
  InvalidateRect(hwnd_, nullptr, TRUE);
  syncing_ = false;
}

bool TVisualHotkeyEdit::SyncButtons() {
  // Before the buttons exist there is nothing to sync; EnsureButtons calls this once they are
  // made.
  if (!buttons_[0]) return false;
  bool captionsChanged = false;
  for (int m = 0; m < 4; ++m) {
    const auto modifier = static_cast<HotkeyEditModel::Modifier>(m);
    const std::wstring caption = W(model_.ModifierCaption(modifier));
    wchar_t current[64] = {};
    GetWindowTextW(buttons_[m], current, 64);
    // Text is set only when it differs, which also tells Sync whether the buttons need laying out
    // again.
    if (caption != current) {
      SetWindowTextW(buttons_[m], caption.c_str());
      captionsChanged = true;
    }
    Button_SetCheck(buttons_[m], model_.ModifierDown(modifier) ? BST_CHECKED : BST_UNCHECKED);
  }
  return captionsChanged;
}

void TVisualHotkeyEdit::ModelChanged() {
  Sync();
  // The screen is updated first, then the owner's callback, then the parent's EN_CHANGE carrying
  // this control's id.
  if (OnChange) OnChange();
  if (HWND parent = GetParent(hwnd_)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd_)), EN_CHANGE),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
}

void TVisualHotkeyEdit::Change(const std::function<void()>& change) {
  change();
  // Property setters may run before the window exists; the model takes the change and the screen
  // waits for WM_CREATE.
  if (!hwnd_) return;
  Sync();
}

void TVisualHotkeyEdit::SetConflictHint(const std::u16string& hint) {
  // An unchanged hint costs no Sync.
  if (hint == model_.ConflictHint()) return;
  model_.SetConflictHint(hint);
  if (hwnd_) Sync();
}

void TVisualHotkeyEdit::Translate() {
  model_.Translate();
  Sync();
}

HBRUSH TVisualHotkeyEdit::Background(HDC dc) const {
  // The control's colour follows its parent's.
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd_)) {
    // The parent is asked for the brush it gives its static children; without one the button face
    // colour is used.
    brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                  reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(hwnd_)));
  }
  return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

bool TVisualHotkeyEdit::Contains(HWND other) const {
  // A null window is never part of the control.
  return other && (other == hwnd_ || IsChild(hwnd_, other));
}

bool TVisualHotkeyEdit::Focused() const { return Contains(GetFocus()); }

bool TVisualHotkeyEdit::ListMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Mouse messages are passed to the tooltip so the list's hint can show.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && tooltip_) {
    MSG m{combo_, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  auto dropped = [this] { return list_ && list_->Dropped(); };
  switch (msg) {
    case WM_GETDLGCODE: {
      // Every key belongs to the control (Enter and Esc too: they can be hotkeys), except Tab
      // unless WantTab.
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      const bool tab = m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
                       m->wParam == (m->message == WM_KEYDOWN ? VK_TAB : L'\t');
      // While the list is open its own dialog code holds.
      if (dropped()) return false;
      // Tab without WantTab leaves out DLGC_WANTALLKEYS, so the dialog manager moves the focus on.
      if (tab && !model_.WantTab) {
        result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      } else {
        result = DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS |
                 (model_.WantTab ? DLGC_WANTTAB : 0);
      }
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (dropped()) return false;  // the open list takes its navigation keys
      // The virtual key is the low byte of wParam.
      const auto vk = static_cast<uint8_t>(wParam);
      if (vk == VK_TAB && !model_.WantTab) return false;
      const HeldModifiers held = CurrentModifiers();
      model_.KeyDown(vk, held.shift, held.ctrl, held.alt, held.win);
      // The characters this press produced are dropped only after the model has taken the key.
      DropPendingCharacters();
      result = 0;
      return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The open list keeps its key releases.
      if (dropped()) return false;
      // Swallowed: a released Alt would otherwise open the window menu.
      model_.KeyUp();
      result = 0;
      return true;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_CONTEXTMENU:
      // Nothing is typed into the list.
      result = 0;
      return true;
    case WM_KILLFOCUS:
      // wParam is the window taking the focus; focus moving to one of the control's own buttons is
      // not a leave.
      if (!Contains(reinterpret_cast<HWND>(wParam))) model_.Leave();
      return false;
    default: break;
  }
  return false;
}

LRESULT TVisualHotkeyEdit::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The check on 0 keeps an unset translation message from matching WM_NULL.
  if (msg == TranslateSelfMessage() && msg != 0) {
    Translate();
    return 0;
  }
  switch (msg) {
    case WM_CREATE:
      // Made with its options, the key list is built and filled once.
      if (const HotkeyEditOptions* options = std::exchange(tCreating, nullptr)) {
        model_.SetKeyViewMode(options->keyViewMode);
        model_.SetRestrictHotkeys(options->restrictHotkeys);
        // Set before the list exists, so the list is created with this font.
        font_ = options->font;
      }
      CreateChildren();
      return 0;
    case WM_DESTROY:
      // The tooltip is destroyed here; the message still goes on to DefWindowProc.
      if (tooltip_) DestroyWindow(tooltip_);
      tooltip_ = nullptr;
      break;
    case WM_SIZE: Layout(); return 0;
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      // Other owner-drawn items go to DefWindowProc.
      if (di->hwndItem != warn_) break;
      FillRect(di->hDC, &di->rcItem, Background(di->hDC));
      if (HICON icon = WarnPicture()) {
        const int size = IconSize();
        const int x = di->rcItem.left + (di->rcItem.right - di->rcItem.left - size) / 2;
        const int y = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - size) / 2;
        DrawIconEx(di->hDC, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      // Only the warning tool asks for text; the list's tool has its text set directly.
      if (hdr->hwndFrom == tooltip_ && hdr->code == TTN_GETDISPINFOW &&
          reinterpret_cast<HWND>(hdr->idFrom) == warn_) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        info->lpszText = warnHint_.data();
        return 0;
      }
      break;
    }
    case WM_WINDOWPOSCHANGING: {
      // The control is as high as its key list, whatever its parent asks for.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // Any resize is held to the preferred height; the width stays as asked.
      if (!(pos->flags & SWP_NOSIZE)) pos->cy = PreferredHeight();
      return 0;
    }
    case WM_SETFONT: {
      // A repeat of the same font is ignored only once the list exists, so during creation the
      // font is still applied.
      if (reinterpret_cast<HFONT>(wParam) == font_ && combo_) return 0;
      font_ = reinterpret_cast<HFONT>(wParam);
      for (HWND button : buttons_)
        if (button) SendMessageW(button, WM_SETFONT, wParam, FALSE);
      if (combo_) SendMessageW(combo_, WM_SETFONT, wParam, FALSE);
      RECT r{};
      GetWindowRect(hwnd_, &r);
      // The control resizes itself to the new font's height before the children are laid out
      // again.
      SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, PreferredHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      // The low word of lParam is WM_SETFONT's redraw flag.
      if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_DPICHANGED_AFTERPARENT:
      Layout();
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      for (HWND button : buttons_)
        if (button) EnableWindow(button, static_cast<BOOL>(wParam));
      EnableWindow(combo_, static_cast<BOOL>(wParam));
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    // Focus given to the control goes on to the list, where key presses become the hotkey.
    case WM_SETFOCUS: SetFocus(combo_); return 0;
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(dc, &r, Background(dc));
      // Returning 1 tells the system the background is erased.
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      // Children's colour requests go to the parent, so they match the control's background.
      if (HWND parent = GetParent(hwnd_)) return SendMessageW(parent, msg, wParam, lParam);
      break;
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT reset = ResetRect();
      // ResetRect is empty while the picture is hidden, so a click there cannot clear the control.
      if (PtInRect(&reset, p)) {
        model_.Clear();
        SetFocus(combo_);
      }
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id >= kFirstButtonId && id < kFirstButtonId + 4 && code == BN_CLICKED) {
        const auto m = static_cast<HotkeyEditModel::Modifier>(id - kFirstButtonId);
        // An auto checkbox has already flipped its check before BN_CLICKED arrives, so this is the
        // new state.
        const bool down = Button_GetCheck(buttons_[m]) == BST_CHECKED;
        // Focus goes back to the list so the next key press is taken as the key.
        SetFocus(combo_);
        model_.SetModifierDown(m, down);
        Sync();
        return 0;
      }
      if (id == kComboId && !syncing_) {
        const bool dropped = SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0;
        // A selection change while the list is open is only moving through rows; the choice counts
        // when the list closes, or on a change made with it closed.
        if (code == CBN_CLOSEUP || (code == CBN_SELCHANGE && !dropped)) {
          const int index = static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
          wchar_t text[256] = {};
          // The text goes with the index, so an editable list's own text can count when no row is
          // selected.
          GetWindowTextW(combo_, text, 256);
          model_.SelectEntry(index, U(text));
          Sync();
        }
        return 0;
      }
      break;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace tv
