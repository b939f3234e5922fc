#include "win/i18n/language_module_win.h"

#include "i18n/text_conventions.h"
#include "win/common/wstr.h"

namespace tv {

bool Win32LanguageModule::Load(const std::u16string& path) {
  Unload();
  if (path.empty()) {
    module_ = GetModuleHandleW(nullptr);
    ownModule_ = true;
    return module_ != nullptr;
  }
  module_ = LoadLibraryExW(W(path).c_str(), nullptr,
                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ownModule_ = false;
  return module_ != nullptr;
}

void Win32LanguageModule::Unload() {
  if (module_ && !ownModule_) FreeLibrary(module_);
  module_ = nullptr;
  ownModule_ = false;
}

std::u16string Win32LanguageModule::ReadString(uint16_t id) {
  if (!module_) return {};
  // One character more than the longest text: LoadStringW cuts the rest and adds the NUL.
  wchar_t buffer[kMaxUiTextLength + 1];
  int length = LoadStringW(module_, id, buffer, static_cast<int>(std::size(buffer)));
  if (length <= 0) return {};
  return U(std::wstring_view(buffer, static_cast<size_t>(length)));
}

}  // namespace tv
