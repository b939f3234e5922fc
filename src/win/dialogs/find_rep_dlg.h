#pragma once
// TFindRepDlg: "Find:" and "Replace:" with OK, Cancel and Help, centred on the main window.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "editor/editor_ports.h"
#include "platform/text_source.h"

namespace tv {

inline constexpr int kFindRepFindEditId = 20;  // FindEdit
inline constexpr int kFindRepRepEditId = 21;   // RepEdit
inline constexpr int kFindRepHelpId = 22;

// Shows the dialog modally; the texts on OK, nothing otherwise. `onHelp` gets the dialog's help
// keyword ("date"); without it the Help button is disabled.
std::optional<FindRepTexts> ShowFindRepDlg(
    HWND owner, const TextSource& texts,
    const std::function<void(const std::u16string& keyword)>& onHelp = {});

}  // namespace tv
