/*
 * Shows the check-box message box as an empty modal dialog whose controls are all created in
 * WM_INITDIALOG from the request. The state lives on ShowCheckBoxDlg's stack and the dialog
 * procedure finds it through DWLP_USER. Layout measures texts in a font made for the DPI and runs
 * again on WM_DPICHANGED. The check box's state enables or disables one chosen button. Once the
 * dialog ends, the modal result and the last check state are returned.
 */
#include "win/dialogs/check_box_dlg.h"

#include <vector>

#include "i18n/text_numbers.h"
#include "win/common/dpi.h"
#include "win/common/handles.h"
#include "win/common/wstr.h"
#include "win/dialogs/dialog_support.h"
#include "win/i18n/translate_window.h"

namespace tv {

namespace {

// The request, texts and onHelp pointers borrow ShowCheckBoxDlg's arguments and stay valid for the
// whole modal loop. font is owned and is freed with the state.
struct CheckBoxDlgState {
  const CheckBoxDlgRequest* request = nullptr;
  const TextSource* texts = nullptr;
  const std::function<void()>* onHelp = nullptr;
  HWND owner = nullptr;
  UniqueGdiObject font;
  HWND message = nullptr;
  HWND check = nullptr;
  std::vector<HWND> buttons;
  bool checked = false;
};

// Each kind gets its own id. For example, a kind whose value is 2 gets 102; WM_COMMAND reverses
// this.
int ButtonId(TDlgButton kind) { return kCheckBoxDlgButtonBase + static_cast<int>(kind); }

void Layout(HWND hwnd, CheckBoxDlgState& st, UINT dpi) {
  st.font.reset(CreateMessageFont(dpi));
  HFONT font = static_cast<HFONT>(st.font.get());
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (HWND child : {st.message, st.check})
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (HWND b : st.buttons) SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);

  FontMeasure measure(font);
  CheckBoxDlgMetrics metrics;
  metrics.dpi = dpi;
  metrics.checkBoxHeight = CheckBoxHeight(dpi);
  metrics.checkGlyphWidth = CheckGlyphWidth(dpi);
  CheckBoxDlgLayout layout = LayoutCheckBoxDlg(*st.request, *st.texts, measure, metrics);
  PlaceChild(st.message, layout.message);
  if (st.check && layout.checkBox) PlaceChild(st.check, *layout.checkBox);
  // Pairs buttons[i] with layout.buttons[i], relying on both following the order of
  // request.buttons.
  for (size_t i = 0; i < st.buttons.size(); ++i) PlaceChild(st.buttons[i], layout.buttons[i]);
  SetClientSize(hwnd, layout.client.width, layout.client.height, dpi);
}

// buttons[i] matches request.buttons[i] because they were created in that order. The button of
// kind fChkBtn is usable only while the box is checked.
void FollowCheck(CheckBoxDlgState& st) {
  if (st.request->fChkBtn == dbNone) return;
  for (size_t i = 0; i < st.buttons.size(); ++i)
    if (st.request->buttons[i] == st.request->fChkBtn) EnableWindow(st.buttons[i], st.checked);
}

// Esc answers with the box's cancel button: Cancel when there is one, else No.
int CancelResult(const CheckBoxDlgRequest& request) {
  // Cancel wins at once; otherwise the last cancel-type button decides. -1 means none exists, and
  // Esc then does nothing.
  int result = -1;
  for (TDlgButton kind : request.buttons) {
    if (kind == dbCancel) return mr::kCancel;
    if (IsCancelButton(kind)) result = ModalResultOf(kind);
  }
  return result;
}

INT_PTR CALLBACK CheckBoxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Before WM_INITDIALOG, DWLP_USER is still zero, so st is null; the later cases check for that.
  auto* st = reinterpret_cast<CheckBoxDlgState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      st = reinterpret_cast<CheckBoxDlgState*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      const CheckBoxDlgRequest& rq = *st->request;
      SetWindowTextW(hwnd, W(rq.caption).c_str());
      st->message = CreateChild(hwnd, L"Static", W(rq.message), SS_LEFT | SS_NOPREFIX,
                                kCheckBoxDlgMessageId, nullptr);
      if (!rq.checkText.empty()) {
        st->check = CreateChild(hwnd, L"Button", W(rq.checkText), BS_AUTOCHECKBOX | WS_TABSTOP,
                                kCheckBoxDlgCheckId, nullptr);
        SetTag(st->check, txt::DoNotAskAgain);
        SendMessageW(st->check, BM_SETCHECK, rq.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      // Set even without a check box, so the result reports the request's value unchanged.
      st->checked = rq.checked;
      HWND focus = nullptr;
      for (TDlgButton kind : rq.buttons) {
        const bool isDefault = kind == rq.defaultButton;
        HWND b = CreateChild(hwnd, L"Button", W(ButtonText(rq, kind, *st->texts)),
                             (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP,
                             ButtonId(kind), nullptr);
        if (!(rq.custom && rq.custom->kind == kind)) SetTag(b, static_cast<int>(kind));
        st->buttons.push_back(b);
        if (isDefault) {
          focus = b;
          // Makes the dialog manager's default id match the button marked as default.
          SendMessageW(hwnd, DM_SETDEFID, static_cast<WPARAM>(ButtonId(kind)), 0);
        }
      }
      // Applies the initial check state before the box is first shown.
      FollowCheck(*st);
      // Using the owner's DPI sizes the box for the owner's monitor.
      UINT dpi = DpiForWindow(st->owner ? st->owner : hwnd);
      Layout(hwnd, *st, dpi);
      CenterOnOwner(hwnd, st->owner);
      SetForegroundWindow(hwnd);
      // The focus goes to the default button first, then the first button, then the check box.
      if (!focus && !st->buttons.empty()) focus = st->buttons.front();
      if (!focus) focus = st->check;
      if (focus) SetFocus(focus);
      // Returning TRUE would let the system move the focus to the first control.
      return FALSE;  // the focus was set here
    }
    case WM_DPICHANGED: {
      if (!st) break;
      // HIWORD(wParam) is the new DPI. The box moves to the suggested corner but keeps the size
      // Layout set (SWP_NOSIZE).
      Layout(hwnd, *st, HIWORD(wParam));
      auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    }
    case WM_CLOSE:
      // Closed without a button: Cancel, as any box closed from its frame.
      EndDialog(hwnd, mr::kCancel);
      return TRUE;
    case WM_COMMAND: {
      if (!st) break;
      const int id = LOWORD(wParam);
      if (id == kCheckBoxDlgCheckId) {
        // Reads the control itself, since BS_AUTOCHECKBOX has already toggled it.
        st->checked = SendMessageW(st->check, BM_GETCHECK, 0, 0) == BST_CHECKED;
        FollowCheck(*st);
        return TRUE;
      }
      if (id == IDCANCEL) {
        int result = CancelResult(*st->request);
        if (result >= 0) EndDialog(hwnd, result);
        return TRUE;
      }
      if (id == IDOK) {
        // Enter while the focus is not on a button (the check box): the default button.
        for (size_t i = 0; i < st->buttons.size(); ++i) {
          if (st->request->buttons[i] == st->request->defaultButton &&
              IsWindowEnabled(st->buttons[i]))
            SendMessageW(st->buttons[i], BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      // Help does not end the dialog; every other kind's button closes it with that kind's modal
      // result.
      if (id >= kCheckBoxDlgButtonBase && id <= kCheckBoxDlgButtonBase + kLastDlgButton) {
        auto kind = static_cast<TDlgButton>(id - kCheckBoxDlgButtonBase);
        if (kind == dbHelp) {
          if (st->onHelp && *st->onHelp) (*st->onHelp)();
          return TRUE;
        }
        EndDialog(hwnd, ModalResultOf(kind));
        return TRUE;
      }
      // Other commands, such as those from the static text, are consumed.
      return TRUE;
    }
    default: break;
  }
  return FALSE;
}

}  // namespace

CheckBoxDlgResult ShowCheckBoxDlg(HWND owner, const CheckBoxDlgRequest& request,
                                  const TextSource& texts, const std::function<void()>& onHelp) {
  CheckBoxDlgState st;
  st.request = &request;
  st.texts = &texts;
  st.onHelp = &onHelp;
  st.owner = owner;
  // A dialog that fails to start returns -1, which becomes Cancel.
  INT_PTR result = RunEmptyDialog(owner, CheckBoxDlgProc, reinterpret_cast<LPARAM>(&st));
  CheckBoxDlgResult out;
  out.modalResult = result < 0 ? mr::kCancel : static_cast<int>(result);
  // Holds the request's value or the last state read on a check-box click.
  out.checked = st.checked;
  return out;
}

}  // namespace tv
