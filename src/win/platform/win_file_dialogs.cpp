/*
 * Shows the Windows open or save dialog for a FileDialogRequest and returns the chosen path, or
 * nothing on cancel. The request's strings are converted into locals that stay alive for as long
 * as the dialog runs. Alongside sit helpers that build the dialog filter format, read the virtual
 * desktop extents, format the local date and time, and open a URL through the shell.
 */
#include "win/platform/win_file_dialogs.h"

#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "win/common/wstr.h"

namespace tv {

std::wstring DialogFilter(const std::u16string& filter) {
  std::wstring out = W(filter);
  // Example: u"Text|*.txt" becomes L"Text\0*.txt\0\0", which gives each part its NUL and ends the
  // list with an extra one.
  for (auto& c : out)
    if (c == L'|') c = L'\0';
  out.push_back(L'\0');
  out.push_back(L'\0');
  return out;
}

std::optional<std::u16string> WinFileDialogs::ShowFileDialog(const FileDialogRequest& request) {
  const bool save = request.kind == FileDialogRequest::Kind::Save;
  // A proposed name is copied only when at least one NUL still follows it; a longer name is
  // dropped rather than cut short.
  std::vector<wchar_t> file(32768, L'\0');
  std::wstring proposed = W(request.fileName);
  if (proposed.size() < file.size()) std::copy(proposed.begin(), proposed.end(), file.begin());
  std::wstring filter = DialogFilter(request.filter);
  std::wstring title = W(request.title);
  std::wstring ext = W(request.defaultExtension);
  std::wstring folder = W(request.initialFolder);

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner_ ? owner_() : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags =
      OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  if (save)
    ofn.Flags |= OFN_OVERWRITEPROMPT;
  else
    ofn.Flags |= OFN_FILEMUSTEXIST;
  BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // Cancel and dialog failure both give nothing.
  if (!ok) return std::nullopt;
  return U(file.data());
}

VirtualDesktop CurrentVirtualDesktop() {
  VirtualDesktop d;
  d.monitorCount = GetSystemMetrics(SM_CMONITORS);
  d.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  d.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  // Right and bottom are exclusive, found as the origin plus the width or height.
  d.right = d.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  d.bottom = d.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return d;
}

std::u16string LocalDateTimeText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  wchar_t date[128] = {};
  wchar_t time[128] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128, nullptr);
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 128);
  std::wstring text = date;
  if (time[0]) text += std::wstring(L" ") + time;
  return U(text);
}

void OpenUrl(HWND owner, const std::u16string& url) {
  ShellExecuteW(owner, L"open", W(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace tv
