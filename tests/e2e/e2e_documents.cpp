/*
 * Builds and inspects macro files for the scenarios and reads the program's macro tree from
 * outside. DesktopHeader, Add and AddSleep assemble a header and an action list, which
 * MacroFileBytes serializes in memory. RunToFile and TvxDump run the tvx tool on a saved file and
 * keep its "#" action lines. RemoteList allocates one 4096-byte buffer inside the list view's
 * process; each read writes a request into that buffer, sends the list-view message with a pointer
 * into it, and copies the answer back. That buffer must exist (Ok) before Text or ItemRect are
 * called.
 */
#include "e2e_documents.h"

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/version.h"
#include "macro/byte_stream.h"

namespace tve2e {

tv::MacroFileHeader DesktopHeader() {
  tv::MacroFileHeader h;
  h.writerVersion = tv::ProgramVersionNumber();
  // The virtual screen spans all monitors; right and bottom are origin plus size, e.g. left -1920
  // with width 3840 gives right 1920.
  h.desktop.monitorCount = GetSystemMetrics(SM_CMONITORS);
  h.desktop.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  h.desktop.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  h.desktop.right = h.desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  h.desktop.bottom = h.desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return h;
}

std::string MacroFileBytes(const tv::MacroFileHeader& header, const Actions& actions) {
  tv::BufferOutputFile out;
  tv::WriteMacroFile(out, header, actions);
  return std::string(out.bytes.begin(), out.bytes.end());
}

// The list owns the action; the returned reference stays valid while that element stays in the
// list, because the unique_ptr keeps the object in place when the vector grows.
tv::TMacroAction& Add(Actions& list, tv::TActionType kind, int p1, int p2, int p3, int p4) {
  list.push_back(std::make_unique<tv::TMacroAction>(kind));
  auto& a = *list.back();
  a.fParam1 = p1, a.fParam2 = p2, a.fParam3 = p3, a.fParam4 = p4;
  return a;
}

tv::TMacroAction& AddSleep(Actions& list, int ms) {
  // A sleep carries its length twice, as its first parameter and as its delay.
  auto& a = Add(list, tv::atSleep, ms);
  a.fDelay = ms;
  return a;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<DWORD> RunToFile(const std::wstring& name, const std::vector<std::wstring>& args,
                               const std::wstring& outFile) {
  // The handle is inheritable so the child can write to it; standard output and standard error
  // share the same file.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE out = CreateFileW(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring commandLine = QuoteArgument(BinPath(name));
  for (const auto& a : args) commandLine += L" " + QuoteArgument(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = out;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  // Handle inheritance is on so the output file reaches the child; CREATE_NO_WINDOW keeps a
  // console program from opening a console window.
  const BOOL started = CreateProcessW(BinPath(name).c_str(), commandLine.data(), nullptr, nullptr,
                                      TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  // The parent's copy is closed right after the start, whether or not it succeeded, so only the
  // child still writes to the file.
  CloseHandle(out);
  if (!started) return std::nullopt;
  CloseHandle(pi.hThread);
  std::optional<DWORD> code;
  // A child still running after kDeadlineMs is terminated and gives nullopt, not the exit code 99
  // it was ended with.
  if (WaitForSingleObject(pi.hProcess, kDeadlineMs) == WAIT_OBJECT_0) {
    DWORD c = 0;
    GetExitCodeProcess(pi.hProcess, &c);
    code = c;
  } else {
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hProcess);
  return code;
}

std::optional<std::string> TvxDumpText(const TempFolder& folder, const std::wstring& file) {
  // A file of its own each time: the previous reader's handle may outlive its process for a
  // moment, and a second dump into the same file would then fail to open it.
  static int dumps = 0;
  const std::wstring outPath = folder.File(L"dump-" + std::to_wstring(++dumps) + L".txt");
  // nullopt compares unequal to 0u, so a failed start or a timeout also returns nothing, as does
  // any nonzero exit code.
  if (RunToFile(L"tvx.exe", {L"dump", file}, outPath) != 0u) return std::nullopt;
  return ReadFileBytes(outPath);
}

std::vector<std::string> TvxDump(const TempFolder& folder, const std::wstring& file) {
  const std::optional<std::string> dumped = TvxDumpText(folder, file);
  if (!dumped) return {};
  std::vector<std::string> lines;
  std::istringstream text(*dumped);
  bool wellFormed = false;
  for (std::string line; std::getline(text, line);) {
    // Drops the carriage return of CRLF output before the lines are compared.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // rfind at position 0 is a prefix test: only lines that begin with "#" are kept.
    if (line.rfind("#", 0) == 0) lines.push_back(line);
    if (line == "well-formed") wellFormed = true;
  }
  // The "well-formed" line may appear anywhere in the output; without it, any action lines already
  // kept are discarded too.
  if (!wellFormed) return {};
  return lines;
}

std::string WithoutIndex(const std::string& line) {
  const size_t space = line.find(' ');
  // e.g. "#0 sleep delay=5" gives "sleep delay=5"; a line without a space is returned whole.
  return space == std::string::npos ? line : line.substr(space + 1);
}

void PostCommand(HWND main, tv::CmdId id) {
  constexpr UINT kCommandIdBase = 1000;  // TtvMain's first command id
  // Command ids are offset from the base, e.g. a CmdId of 3 posts command 1003.
  PostMessageW(main, WM_COMMAND, kCommandIdBase + static_cast<UINT>(id), 0);
}

HWND TreeList(HWND main) {
  // The list view is a direct child of the TvMacroTree host, which is itself a direct child of the
  // main window; if either is missing the result is null.
  HWND host = FindWindowExW(main, nullptr, L"TvMacroTree", nullptr);
  return host ? FindWindowExW(host, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

RemoteList::RemoteList(HWND list) : list_(list) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  // If OpenProcess fails, memory_ stays null and Ok() reports false.
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_)
    memory_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteList::~RemoteList() {
  if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

int RemoteList::Count() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

// In the remote buffer the LVITEMW sits at offset 0 and the text at offset 256, with room for 512
// wide characters (1024 bytes, ending at 1280 of 4096). The text area is zeroed first, so a row
// without text reads as empty.
std::wstring RemoteList::Text(int row, int subItem) const {
  constexpr size_t kChars = 512;
  auto* base = static_cast<char*>(memory_);
  LVITEMW item{};
  item.iSubItem = subItem;
  item.cchTextMax = kChars;
  item.pszText = reinterpret_cast<wchar_t*>(base + 256);
  std::vector<wchar_t> zeros(kChars, L'\0');
  WriteProcessMemory(process_, base + 256, zeros.data(), kChars * sizeof(wchar_t), nullptr);
  WriteProcessMemory(process_, base, &item, sizeof(item), nullptr);
  // The list fills pszText in its own address space, which is why pszText points into the remote
  // buffer.
  SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(base));
  std::vector<wchar_t> text(kChars, L'\0');
  ReadProcessMemory(process_, base + 256, text.data(), kChars * sizeof(wchar_t), nullptr);
  // The last character is forced to null, so the copy ends even if the list filled every slot.
  text.back() = L'\0';
  return text.data();
}

std::vector<std::wstring> RemoteList::Values() const {
  std::vector<std::wstring> out;
  // The item count is read again for each row; subitem 1 is the second column.
  for (int r = 0; r < Count(); ++r) out.push_back(Text(r, 1));
  return out;
}

RECT RemoteList::ItemRect(int row) const {
  RECT r{};
  // LVM_GETITEMRECT takes the wanted portion in `left`, so LVIR_BOUNDS is set before the rect is
  // copied across.
  r.left = LVIR_BOUNDS;
  WriteProcessMemory(process_, memory_, &r, sizeof(r), nullptr);
  SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(memory_));
  ReadProcessMemory(process_, memory_, &r, sizeof(r), nullptr);
  return r;
}

RECT RemoteList::ScreenRect(int row) const {
  RECT r = ItemRect(row);
  // Maps the two corner points from the list's client coordinates to the screen.
  MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace tve2e
