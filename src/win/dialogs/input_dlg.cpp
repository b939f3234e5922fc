/*
 * Asks for one line of text in a modal dialog built in code. ShowInputDlg fills an InputState with
 * the caption, prompt and starting value and passes its address to InputDlgProc, which keeps it in
 * DWLP_USER. The procedure creates a prompt label, an edit holding the value, and OK and Cancel
 * buttons. Layout then sizes them from the measured prompt and captions, and runs again on each
 * WM_DPICHANGED. On OK the edit's text is stored in the state and returned by ShowInputDlg.
 */
#include "win/dialogs/input_dlg.h"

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

// Lives on ShowInputDlg's stack for the whole modal loop; result is set only on OK.
struct InputState {
  const TextSource* texts = nullptr;
  HWND owner = nullptr;
  std::u16string caption, prompt, value;
  UniqueGdiObject font;
  HWND label = nullptr, edit = nullptr, ok = nullptr, cancel = nullptr;
  std::u16string result;
};

// The width is the largest of s(320), the prompt plus margins, and the two buttons with their gap
// plus margins. For a 400-pixel prompt with s(v) as v that is max(320, 424, 180) = 424, which
// leaves 400 for the label and the edit.
void Layout(HWND hwnd, InputState& st, UINT dpi) {
  st.font.reset(CreateMessageFont(dpi));
  HFONT font = static_cast<HFONT>(st.font.get());
  for (HWND c : {st.label, st.edit, st.ok, st.cancel})
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  auto s = [dpi](int v) { return ScaleForDpi(v, dpi); };
  FontMeasure measure(font);
  const int line = measure.LineHeight();
  const int margin = s(12);
  const int editHeight = std::max(s(23), line + s(8));
  const int buttonHeight = std::max(s(25), line + s(10));
  int buttonWidth = s(75);
  // Both buttons share the width of the wider caption under tags 3 and 4 plus s(16), and are at
  // least s(75) wide.
  for (int tag : {3, 4})
    buttonWidth = std::max(buttonWidth,
                           measure.Extent(WithoutAccelerator(st.texts->Text(tag))).width + s(16));
  const int promptWidth = measure.Extent(WithoutAccelerator(st.prompt)).width;
  const int client =
      std::max({s(320), promptWidth + 2 * margin, 2 * buttonWidth + s(6) + 2 * margin});
  const int inner = client - 2 * margin;
  int y = margin;
  PlaceChild(st.label, Rect::FromOriginSize({margin, y}, {inner, line}));
  y += line + s(4);
  PlaceChild(st.edit, Rect::FromOriginSize({margin, y}, {inner, editHeight}));
  y += editHeight + s(16);
  // Cancel takes the right edge and OK sits s(6) to its left.
  int x = client - margin - buttonWidth;
  PlaceChild(st.cancel, Rect::FromOriginSize({x, y}, {buttonWidth, buttonHeight}));
  x -= buttonWidth + s(6);
  PlaceChild(st.ok, Rect::FromOriginSize({x, y}, {buttonWidth, buttonHeight}));
  SetClientSize(hwnd, client, y + buttonHeight + margin, dpi);
}

INT_PTR CALLBACK InputDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* st = reinterpret_cast<InputState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      st = reinterpret_cast<InputState*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      const TextSource& t = *st->texts;
      SetWindowTextW(hwnd, W(st->caption).c_str());
      st->label = CreateChild(hwnd, L"Static", W(st->prompt), SS_LEFT | SS_NOPREFIX,
                              kInputDlgPromptId, nullptr);
      st->edit = CreateChild(hwnd, L"Edit", W(st->value), ES_AUTOHSCROLL | WS_TABSTOP,
                             kInputDlgEditId, nullptr, WS_EX_CLIENTEDGE);
      // Caps what can be typed at kInputDlgMaxChars characters.
      SendMessageW(st->edit, EM_LIMITTEXT, kInputDlgMaxChars, 0);
      st->ok = CreateChild(hwnd, L"Button", W(t.Text(txt::ButtonOk)), BS_DEFPUSHBUTTON | WS_TABSTOP,
                           IDOK, nullptr);
      SetTag(st->ok, txt::ButtonOk);
      st->cancel = CreateChild(hwnd, L"Button", W(t.Text(txt::ButtonCancel)),
                               BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, nullptr);
      SetTag(st->cancel, txt::ButtonCancel);
      // Uses the owner's resolution when there is an owner, so the dialog matches the window it is
      // centred on.
      Layout(hwnd, *st, DpiForWindow(st->owner ? st->owner : hwnd));
      CenterOnOwner(hwnd, st->owner);
      SetFocus(st->edit);
      // Selects the whole starting value, so typing replaces it.
      SendMessageW(st->edit, EM_SETSEL, 0, -1);
      // FALSE keeps the focus just given to the edit instead of letting the dialog manager choose.
      return FALSE;
    }
    case WM_DPICHANGED: {
      if (!st) break;
      Layout(hwnd, *st, HIWORD(wParam));
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; Layout has already set the size for the new
      // resolution.
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_COMMAND:
      if (!st) break;
      switch (LOWORD(wParam)) {
        case IDOK:
          // Read before EndDialog, while the edit still exists.
          st->result = WindowTextOf(st->edit);
          EndDialog(hwnd, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(hwnd, IDCANCEL); return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

std::optional<std::u16string> ShowInputDlg(HWND owner, const TextSource& texts,
                                           const std::u16string& caption,
                                           const std::u16string& prompt,
                                           const std::u16string& value) {
  InputState st;
  st.texts = &texts;
  st.owner = owner;
  st.caption = caption;
  st.prompt = prompt;
  st.value = value;
  // A failed dialog (-1) and Cancel both give nullopt.
  INT_PTR result = RunEmptyDialog(owner, InputDlgProc, reinterpret_cast<LPARAM>(&st));
  if (result != IDOK) return std::nullopt;
  return st.result;
}

}  // namespace tv
