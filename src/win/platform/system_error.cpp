/*
 * Turns a Windows error code into the system's message text with trailing line breaks and spaces
 * trimmed, or into a numbered message when the system has no text for it.
 */
#include "win/platform/system_error.h"

#include <string>

#include "win/common/wstr.h"

namespace tv {

std::u16string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (n && buffer) text.assign(buffer, n);
  // The system allocated this buffer, so it is released with LocalFree.
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) text = L"System error " + std::to_wstring(error) + L".";
  return U(text);
}

}  // namespace tv
