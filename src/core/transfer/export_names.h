#pragma once
// The macro name and the export folder of a transfer come from outside: the name from the
// user or the document's file, the folder from a companion program or a command line. Both are
// reduced to forms that can only ever name a file inside the folder that was meant.
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The name as a plain file name: SafeFileName's replacements (so "..\x" becomes ".._x" and no
// separator survives), no control characters, no trailing dots or blanks (Windows drops them,
// so "name." would name another file), and a device name (CON, NUL, COM1, LPT1, ...) prefixed
// with "_" so that "name.tvx" is a file, not a device. Empty when nothing usable is left.
std::u16string SafeMacroName(std::u16string_view name);

// The export folder in its checked form, ending with a backslash, or nullopt when it is not an
// absolute local ("C:\...") or network ("\\server\share\...") folder: relative folders, drive-
// relative ones ("C:x"), device and extended paths ("\\.\", "\\?\"), "." or ".." steps, device
// names as steps, and characters no folder name can hold are refused.
std::optional<std::u16string> CheckedExportFolder(std::u16string_view folder);

// The checked folder + the safe name + ".tvx"; nullopt when either is unusable.
std::optional<std::u16string> ExportFileName(std::u16string_view folder, std::u16string_view name);

// Whether the text is a Windows device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$,
// CONOUT$, also with an extension or trailing blanks: "con.txt", "NUL ").
bool IsDeviceName(std::u16string_view name);

}  // namespace tv
