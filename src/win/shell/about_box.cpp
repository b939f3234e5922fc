/*
 * Builds and runs the About box without a dialog template. ShowAboutBox keeps an AboutState on its
 * stack and passes its address to RunEmptyDialog, and AboutProc stores it in DWLP_USER on
 * WM_INITDIALOG, so every later message reaches the same state. Initialisation creates the
 * controls and tags them with text ids, fills in the designed texts and translates them, then lays
 * everything out by measuring the texts at the window's DPI. WM_DPICHANGED repeats that layout. A
 * 500 ms timer keeps the update button's caption and enabled state in step with the context's
 * callbacks.
 */
#include "win/shell/about_box.h"

#include <algorithm>

#include "i18n/text_numbers.h"
#include "shell/help_url.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/wstr.h"
#include "win/dialogs/dialog_support.h"
#include "win/i18n/translate_window.h"
#include "win/shell/welcome_box.h"

namespace tv {

namespace {

constexpr UINT_PTR kFollowCommandTimer = 1;

// The fonts are made again on each Layout; the control handles are set once in WM_INITDIALOG.
struct AboutState {
  const AboutBoxContext* context = nullptr;
  HWND owner = nullptr;
  UniqueGdiObject font, nameFont, linkFont;
  HICON icon = nullptr;  // shared resource icon, not owned
  RECT iconRect{};
  HWND name = nullptr, text = nullptr, home = nullptr, link = nullptr, check = nullptr,
       ok = nullptr;
};

std::wstring TextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  // One extra character is room for the null GetWindowTextW writes; resizing to its returned count
  // drops it. For "OK", 3 characters are made and 2 kept.
  std::wstring text(static_cast<size_t>(std::max(0, length)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

Size Measure(HFONT font, HWND control) {
  FontMeasure measure(font);
  std::u16string text = U(TextOf(control));
  // Buttons show "&" as an underline, not as a character.
  if (GetDlgCtrlID(control) == kAboutCheckBtn || GetDlgCtrlID(control) == IDOK)
    text.erase(std::remove(text.begin(), text.end(), u'&'), text.end());
  return measure.Extent(text);
}

void Layout(HWND hwnd, AboutState& st, UINT dpi) {
  auto s = [dpi](int size96) { return ScaleForDpi(size96, dpi); };
  st.font.reset(CreateMessageFont(dpi));
  const LOGFONTW lf = UiFontAt(dpi);
  LOGFONTW nameLf = lf;
  // The name is a third larger: a height of -12 becomes -16, and the sign is kept.
  nameLf.lfHeight = lf.lfHeight * 4 / 3;
  nameLf.lfWeight = FW_BOLD;
  st.nameFont.reset(CreateFontIndirectW(&nameLf));
  LOGFONTW linkLf = lf;
  linkLf.lfUnderline = TRUE;
  st.linkFont.reset(CreateFontIndirectW(&linkLf));
  HFONT font = static_cast<HFONT>(st.font.get());
  for (HWND c : {st.text, st.home, st.check, st.ok})
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(st.name, WM_SETFONT, reinterpret_cast<WPARAM>(st.nameFont.get()), FALSE);
  SendMessageW(st.link, WM_SETFONT, reinterpret_cast<WPARAM>(st.linkFont.get()), FALSE);

  const Size name = Measure(static_cast<HFONT>(st.nameFont.get()), st.name);
  const Size text = Measure(font, st.text);
  const Size home = Measure(font, st.home);
  const Size link = Measure(static_cast<HFONT>(st.linkFont.get()), st.link);
  const int buttonHeight = s(25);
  // Each button is at least s(75) wide, otherwise its caption plus s(24) of padding.
  const int checkWidth = std::max(s(75), Measure(font, st.check).width + s(24));
  const int okWidth = std::max(s(75), Measure(font, st.ok).width + s(24));

  const int margin = s(16);
  const int iconSize = s(32);
  st.iconRect = {margin, margin, margin + iconSize, margin + iconSize};
  const int x = margin + iconSize + s(14);
  int y = margin;
  PlaceChild(st.name, Rect::FromOriginSize({x, y}, name));
  y += name.height + s(6);
  PlaceChild(st.text, Rect::FromOriginSize({x, y}, text));
  y += text.height + s(12);
  PlaceChild(st.home, Rect::FromOriginSize({x, y}, home));
  // The link 6 px right of "Homepage:", centred on it.
  const int linkLeft = x + home.width + s(6);
  PlaceChild(st.link, Rect::FromOriginSize({linkLeft, y + (home.height - link.height) / 2}, link));
  // The next row starts below the taller of the label and the link.
  y += std::max(home.height, link.height) + s(20);

  const int contentRight =
      std::max({x + name.width, x + text.width, linkLeft + link.width}) + margin;
  const int buttonsWidth = checkWidth + s(6) + okWidth + 2 * s(12);
  // The box is as wide as the widest of s(340), the content plus its right margin, and the button
  // row. The buttons are right-aligned s(12) from the edge, with the check button s(6) left of OK.
  const int width = std::max({s(340), contentRight, buttonsWidth});
  const int okLeft = width - s(12) - okWidth;
  PlaceChild(st.ok, Rect::FromOriginSize({okLeft, y}, {okWidth, buttonHeight}));
  PlaceChild(st.check,
             Rect::FromOriginSize({okLeft - s(6) - checkWidth, y}, {checkWidth, buttonHeight}));
  SetClientSize(hwnd, width, y + buttonHeight + s(12), dpi);
}

// The window is only touched when the caption or the enabled state differs, so the timer's ticks
// cause no redrawing. The button stays disabled unless both checkEnabled and runCheck are set.
void FollowCommand(AboutState& st) {
  const AboutBoxContext& c = *st.context;
  if (c.checkCaption) {
    const std::wstring caption = W(c.checkCaption());
    if (TextOf(st.check) != caption) SetWindowTextW(st.check, caption.c_str());
  }
  const bool enabled = c.checkEnabled && c.runCheck && c.checkEnabled();
  if ((IsWindowEnabled(st.check) != FALSE) != enabled) EnableWindow(st.check, enabled);
}

INT_PTR CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Until WM_INITDIALOG stores the state this is null, which is why the other cases test it.
  auto* st = reinterpret_cast<AboutState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      st = reinterpret_cast<AboutState*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      const AboutBoxContext& c = *st->context;
      st->icon = static_cast<HICON>(
          LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0, LR_SHARED));
      SetTag(hwnd, txt::AboutCaption);
      st->name =
          CreateChild(hwnd, L"Static", W(c.name), SS_LEFT | SS_NOPREFIX, kAboutName, nullptr);
      st->text = CreateChild(hwnd, L"Static", L"", SS_LEFT | SS_NOPREFIX, kAboutText, nullptr);
      SetTag(st->text, txt::AboutDescription);
      st->home = CreateChild(hwnd, L"Static", L"", SS_LEFT | SS_NOPREFIX, kAboutHomeLabel, nullptr);
      SetTag(st->home, txt::AboutHomepageLabel);
      st->link =
          CreateChild(hwnd, L"Static", L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kAboutLink, nullptr);
      SetTag(st->link, txt::AboutHomepageUrl);
      st->check =
          CreateChild(hwnd, L"Button", L"", BS_PUSHBUTTON | WS_TABSTOP, kAboutCheckBtn, nullptr);
      st->ok = CreateChild(hwnd, L"Button", L"", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, nullptr);
      SetTag(st->ok, txt::ButtonOk);
      // The designed texts, then the current language over them.
      SetWindowTextW(hwnd, W(c.texts.Text(txt::AboutCaption)).c_str());
      for (HWND control : {st->text, st->home, st->link, st->ok})
        SetWindowTextW(control, W(c.texts.Text(GetTag(control))).c_str());
      Translate(c.language, hwnd);
      // This comes before Layout because the check button has no tag: its caption comes only from
      // checkCaption, and Layout measures it.
      FollowCommand(*st);
      // The owner's DPI is used because the box is not yet placed on a monitor.
      Layout(hwnd, *st, DpiForWindow(st->owner ? st->owner : hwnd));
      CenterOnOwner(hwnd, st->owner);
      SetTimer(hwnd, kFollowCommandTimer, 500, nullptr);
      SetFocus(st->ok);
      // FALSE keeps the focus on OK instead of letting the dialog manager choose.
      return FALSE;
    }
    case WM_TIMER:
      if (st && wParam == kFollowCommandTimer) FollowCommand(*st);
      return TRUE;
    case WM_PAINT: {
      if (!st) break;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (st->icon) {
        DrawIconEx(dc, st->iconRect.left, st->iconRect.top, st->icon,
                   st->iconRect.right - st->iconRect.left, st->iconRect.bottom - st->iconRect.top,
                   0, nullptr, DI_NORMAL);
      }
      EndPaint(hwnd, &ps);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      if (st && reinterpret_cast<HWND>(lParam) == st->link) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kLinkColor);
        SetBkMode(dc, TRANSPARENT);
        // The link is drawn in the link colour on the button-face brush, like the dialog's
        // background.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      if (st && reinterpret_cast<HWND>(wParam) == st->link) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // The result goes through DWLP_MSGRESULT so the default handling does not set the arrow
        // cursor back.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      if (!st) break;
      // HIWORD holds the new DPI. Layout has already set the size, so only the position of the
      // suggested rectangle is used.
      Layout(hwnd, *st, HIWORD(wParam));
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    // Closing the box counts as Cancel.
    case WM_CLOSE: EndDialog(hwnd, IDCANCEL); return TRUE;
    case WM_COMMAND: {
      if (!st) break;
      const int id = LOWORD(wParam);
      // Escape arrives as IDCANCEL; the timer is stopped before the box ends.
      if (id == IDOK || id == IDCANCEL) {
        KillTimer(hwnd, kFollowCommandTimer);
        EndDialog(hwnd, id);
        return TRUE;
      }
      if (id == kAboutLink && HIWORD(wParam) == STN_CLICKED) {
        // The address comes from the language library: only web addresses are opened.
        const std::u16string url = U(TextOf(st->link));
        if (IsWebAddress(url) && st->context->openUrl) st->context->openUrl(url);
        return TRUE;
      }
      if (id == kAboutCheckBtn) {
        if (st->context->runCheck && IsWindowEnabled(st->check)) st->context->runCheck();
        // The button is updated at once after the check runs, instead of waiting up to 500 ms for
        // the timer.
        FollowCommand(*st);
        return TRUE;
      }
      // Other commands are marked handled and do nothing.
      return TRUE;
    }
    default: break;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox(HWND owner, const AboutBoxContext& context) {
  AboutState st;
  st.context = &context;
  st.owner = owner;
  // This returns when the box closes, while `st` on this stack is still alive.
  RunEmptyDialog(owner, AboutProc, reinterpret_cast<LPARAM>(&st));
}

}  // namespace tv
