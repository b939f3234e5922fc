#pragma once
// TKeyDlg: a key action, its key taken by a hotkey edit control in one-key mode.
#include <memory>

#include "win/dialogs/macro_dlg.h"

namespace tv {

// The key dialog.
std::unique_ptr<TMacroDlg> CreateKeyDlg(const MacroDlgContext& context);

}  // namespace tv
