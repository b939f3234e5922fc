#pragma once
// TInputDlg: a caption, a prompt (PromtLbl), one edit (ValEdit, focused, its text selected),
// OK and Cancel, centred on the owner. Asks the transfer for a macro name.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/text_source.h"

namespace tv {

inline constexpr int kInputDlgPromptId = 30;  // PromtLbl
inline constexpr int kInputDlgEditId = 31;    // ValEdit
// Longer than any name the transfer keeps (it cuts names to 65 characters).
inline constexpr int kInputDlgMaxChars = 260;

// Shows the dialog modally; the edited text on OK, nothing on Cancel.
std::optional<std::u16string> ShowInputDlg(HWND owner, const TextSource& texts,
                                           const std::u16string& caption,
                                           const std::u16string& prompt,
                                           const std::u16string& value);

}  // namespace tv
