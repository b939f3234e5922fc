#include "win/dialogs/key_dlg.h"

namespace tv {

std::unique_ptr<TMacroDlg> CreateKeyDlg(const MacroDlgContext&) { return nullptr; }

}  // namespace tv
