#pragma once
// TCheckBoxDlg: the message box with a check box, as a real modal dialog. Controls are placed
// by LayoutCheckBoxDlg from texts measured in the dialog's font at its monitor's resolution.
#include <windows.h>

#include <functional>

#include "shell/check_box_dlg.h"
#include "platform/text_source.h"

namespace tv {

// Control ids, for tests and tools that drive the box: the message, the check box, and one
// button per kind (kCheckBoxDlgButtonBase + kind).
inline constexpr int kCheckBoxDlgMessageId = 10;
inline constexpr int kCheckBoxDlgCheckId = 11;
inline constexpr int kCheckBoxDlgButtonBase = 100;

// Shows the box modally (centred on the owner, or on the screen without one) and returns the
// modal result and the check state. `onHelp` runs for the Help button, which does not close
// the box.
CheckBoxDlgResult ShowCheckBoxDlg(HWND owner, const CheckBoxDlgRequest& request,
                                  const TextSource& texts,
                                  const std::function<void()>& onHelp = {});

// The port the core asks through.
class WinCheckBoxDlgPort final : public CheckBoxDlgPort {
 public:
  WinCheckBoxDlgPort(std::function<HWND()> owner, const TextSource& texts)
      : owner_(std::move(owner)), texts_(texts) {}
  CheckBoxDlgResult ShowCheckBoxDlg(const CheckBoxDlgRequest& request) override {
    return tv::ShowCheckBoxDlg(owner_ ? owner_() : nullptr, request, texts_);
  }

 private:
  std::function<HWND()> owner_;
  const TextSource& texts_;
};

}  // namespace tv
