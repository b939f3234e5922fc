/*
 * Shows a modal find-and-replace dialog built entirely in code. ShowFindRepDlg keeps a
 * FindRepState on its stack and passes its address through RunEmptyDialog. FindRepDlgProc stores
 * that address in DWLP_USER at WM_INITDIALOG, creates the two labels, two edits and three buttons,
 * then calls Layout and centres the window. Layout owns all sizing: it re-creates the message font
 * for a resolution, measures captions with it and places every control, so it runs again on each
 * WM_DPICHANGED. On OK the two edit texts are copied into the state before EndDialog, and
 * ShowFindRepDlg returns them only when the dialog ended with IDOK.
 */
#include "win/dialogs/find_rep_dlg.h"

#include <algorithm>

#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/window_text.h"
#include "win/common/wstr.h"
#include "win/dialogs/dialog_support.h"
#include "win/i18n/translate_window.h"

namespace tv {

namespace {

// State shared between ShowFindRepDlg and the dialog procedure. It lives on ShowFindRepDlg's stack
// for the whole modal loop, so its pointers and its font stay valid while any control exists.
struct FindRepState {
  const TextSource* texts = nullptr;
  // Points at the caller's std::function, which may be empty; every use checks both the pointer
  // and the function before calling it.
  const std::function<void(const std::u16string&)>* onHelp = nullptr;
  HWND owner = nullptr;
  UniqueGdiObject font;
  HWND findLabel = nullptr, findEdit = nullptr, repLabel = nullptr, repEdit = nullptr;
  HWND ok = nullptr, cancel = nullptr, help = nullptr;
  // Filled only when OK is pressed, and read by ShowFindRepDlg after the dialog has ended.
  FindRepTexts result;
};

// Sizes the dialog from its content at the given resolution. Take s(v) as v and a line height of
// 15: the edits and buttons keep their floors of 23 and 25, the rows start at 12, 31, 64 and 83,
// and the buttons at 122. The client area then ends 159 high. The width is at least s(360) and
// grows with the widest label or the button row.
void Layout(HWND hwnd, FindRepState& st, UINT dpi) {
  // A new font for each resolution; the state owns it, so it outlives the calls that hand it to
  // the controls.
  st.font.reset(CreateMessageFont(dpi));
  HFONT font = static_cast<HFONT>(st.font.get());
  for (HWND c : {st.findLabel, st.findEdit, st.repLabel, st.repEdit, st.ok, st.cancel, st.help})
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
  FontMeasure measure(font);
  const int line = measure.LineHeight();
  const int editHeight = std::max(s(23), line + s(8));
  int buttonWidth = s(75);
  // Every button gets the width of the widest caption under tags 3, 4 and 6 (the tags the three
  // buttons carry) plus s(16) of padding, and never less than s(75).
  for (int tag : {3, 4, 6})
    buttonWidth = std::max(buttonWidth,
                           measure.Extent(WithoutAccelerator(st.texts->Text(tag))).width + s(16));
  const int buttonHeight = std::max(s(25), line + s(10));
  const int margin = s(12);
  int labelWidth =
      std::max(measure.Extent(WithoutAccelerator(st.texts->Text(txt::FindLabel))).width,
               measure.Extent(WithoutAccelerator(st.texts->Text(txt::ReplaceLabel))).width);
  const int buttonsWidth = 3 * buttonWidth + 2 * s(6);
  const int client = std::max({s(360), buttonsWidth + 2 * margin, labelWidth + 2 * margin});
  const int inner = client - 2 * margin;
  int y = margin;
  PlaceChild(st.findLabel, Rect::FromOriginSize({margin, y}, {inner, line}));
  y += line + s(4);
  PlaceChild(st.findEdit, Rect::FromOriginSize({margin, y}, {inner, editHeight}));
  y += editHeight + s(10);
  PlaceChild(st.repLabel, Rect::FromOriginSize({margin, y}, {inner, line}));
  y += line + s(4);
  PlaceChild(st.repEdit, Rect::FromOriginSize({margin, y}, {inner, editHeight}));
  y += editHeight + s(16);
  // Buttons are laid right to left from the right margin: Help, then Cancel, then OK. With a
  // 360-wide client and 75-wide buttons they start at 273, 192 and 111.
  int x = client - margin - buttonWidth;
  PlaceChild(st.help, Rect::FromOriginSize({x, y}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + s(6);
  PlaceChild(st.cancel, Rect::FromOriginSize({x, y}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + s(6);
  PlaceChild(st.ok, Rect::FromOriginSize({x, y}, {buttonWidth, buttonHeight}));
  // The client height is the button row's bottom plus one margin; SetClientSize turns it into a
  // window size for this resolution.
  SetClientSize(hwnd, client, y + buttonHeight + margin, dpi);
}

INT_PTR CALLBACK FindRepDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null for messages that arrive before WM_INITDIALOG stores the state, which is why the other
  // cases test st.
  auto* st = reinterpret_cast<FindRepState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      st = reinterpret_cast<FindRepState*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      const TextSource& t = *st->texts;
      SetWindowTextW(hwnd, W(t.Text(txt::FindReplaceCaption)).c_str());
      SetTag(hwnd, txt::FindReplaceCaption);
      auto tagged = [&](HWND c, int tag) {
        SetTag(c, tag);
        return c;
      };
      st->findLabel =
          tagged(CreateChild(hwnd, L"Static", W(t.Text(txt::FindLabel)), SS_LEFT, -1, nullptr),
                 txt::FindLabel);
      st->findEdit = CreateChild(hwnd, L"Edit", L"", ES_AUTOHSCROLL | WS_TABSTOP,
                                 kFindRepFindEditId, nullptr, WS_EX_CLIENTEDGE);
      st->repLabel =
          tagged(CreateChild(hwnd, L"Static", W(t.Text(txt::ReplaceLabel)), SS_LEFT, -1, nullptr),
                 txt::ReplaceLabel);
      st->repEdit = CreateChild(hwnd, L"Edit", L"", ES_AUTOHSCROLL | WS_TABSTOP, kFindRepRepEditId,
                                nullptr, WS_EX_CLIENTEDGE);
      st->ok = tagged(CreateChild(hwnd, L"Button", W(t.Text(txt::ButtonOk)),
                                  BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, nullptr),
                      3);
      st->cancel = tagged(CreateChild(hwnd, L"Button", W(t.Text(txt::ButtonCancel)),
                                      BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, nullptr),
                          4);
      st->help = tagged(CreateChild(hwnd, L"Button", W(t.Text(txt::ButtonHelp)),
                                    BS_PUSHBUTTON | WS_TABSTOP, kFindRepHelpId, nullptr),
                        6);
      // Help is usable only when a non-empty callback was given.
      EnableWindow(st->help, st->onHelp && *st->onHelp);
      // The owner's resolution is used when there is an owner, so the dialog matches the window it
      // is centred on.
      Layout(hwnd, *st, DpiForWindow(st->owner ? st->owner : hwnd));
      CenterOnOwner(hwnd, st->owner);
      SetFocus(st->findEdit);
      // FALSE because focus was already put on the Find edit; TRUE would let the dialog manager
      // choose the focus.
      return FALSE;
    }
    case WM_DPICHANGED: {
      if (!st) break;
      // The new resolution is in the high word; Layout re-creates the font, re-places the controls
      // and sets the new size itself.
      Layout(hwnd, *st, HIWORD(wParam));
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; SWP_NOSIZE keeps the size Layout has just set.
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_HELP:
      if (st && st->onHelp && *st->onHelp) (*st->onHelp)(u"date");
      return TRUE;
    case WM_COMMAND:
      if (!st) break;
      switch (LOWORD(wParam)) {
        case IDOK:
          // Both texts are read before EndDialog, while the edits still exist.
          st->result.find = WindowTextOf(st->findEdit);
          st->result.replace = WindowTextOf(st->repEdit);
          EndDialog(hwnd, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
        case kFindRepHelpId:
          if (st->onHelp && *st->onHelp) (*st->onHelp)(u"date");
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

std::optional<FindRepTexts> ShowFindRepDlg(
    HWND owner, const TextSource& texts,
    const std::function<void(const std::u16string& keyword)>& onHelp) {
  FindRepState st;
  st.texts = &texts;
  st.onHelp = &onHelp;
  st.owner = owner;
  // The state's address travels as the init parameter. A failed dialog (-1) yields nothing, just
  // as Cancel does.
  INT_PTR result = RunEmptyDialog(owner, FindRepDlgProc, reinterpret_cast<LPARAM>(&st));
  if (result != IDOK) return std::nullopt;
  return st.result;
}

}  // namespace tv
