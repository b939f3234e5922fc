/*
 * Supplies the scenarios' plumbing. Process starts a program, finds its top-level windows and ends
 * it, and Tavolix and LoggingHelper build on it. TempFolder, ScopedVariable and EventLogFile
 * manage files, environment variables and the helpers' line-based event logs. WaitUntil is the
 * common wait loop: it pumps this thread's messages and polls a condition every 20 ms or on new
 * input, so this thread's own windows keep answering during waits for windows, exits and log
 * events. The input helpers send synthetic mouse and keyboard events, and MenuItemFromBottom finds
 * a popup menu item by moving the pointer up the menu and reading highlight colours off the
 * screen.
 */
#include "e2e_support.h"

#include <bcrypt.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "i18n/default_texts.h"

namespace tve2e {

std::wstring BinFolder() {
  wchar_t buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, n);
  // The substring keeps the last separator, so BinPath only appends a name; a path with no
  // separator gives npos + 1, which wraps to 0, and so an empty folder.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring BinPath(const std::wstring& name) { return BinFolder() + name; }

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  // GetTickCount64 does not wrap, so the deadline arithmetic holds however long the machine has
  // been up.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    PumpMessages();
    // The condition is checked at least once, even with a zero timeout, and always right after a
    // pump.
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    // Sleeps up to 20 ms, but wakes early on any input or message for this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

std::wstring QuoteArgument(const std::wstring& arg) {
  // Arguments without whitespace or quotes pass unchanged and an empty one becomes "". Otherwise
  // the argument is wrapped in quotes, e.g. a\"b becomes "a\\\"b", which the common command-line
  // parsing turns back into a\"b.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote is escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call measures the UTF-8 length and the second converts; empty input returns early
  // because a zero-length call would fail.
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring UiText(int number) { return Wide(tv::DefaultText(number)); }

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// --- Process ---

bool Process::Start(const std::wstring& exe, const std::vector<std::wstring>& args,
                    const std::wstring& workingFolder) {
  // A Process tracks at most one child, so Start first ends any child it already holds.
  End();
  std::wstring commandLine = QuoteArgument(exe);
  for (const auto& a : args) commandLine += L" " + QuoteArgument(a);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No handles are inherited; an empty working folder leaves the child in this process's current
  // folder.
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &pi)) {
    return false;
  }
  // The thread handle is not needed, but the thread id is kept so End can post WM_QUIT to the
  // child's first thread.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  threadId_ = pi.dwThreadId;
  return true;
}

bool Process::Running() const {
  // A zero-length wait that times out means the process object is not yet signalled, so the child
  // is still running.
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(DWORD timeoutMs) {
  if (!process_) return std::nullopt;
  // Returns nullopt both when no child is held and when it outlives timeoutMs; in the second case
  // the child is left running.
  if (!WaitUntil([&] { return !Running(); }, timeoutMs)) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

namespace {
// The search state, passed to EnumWindows through the LPARAM; a null className matches any class.
struct WindowSearch {
  DWORD pid;
  const wchar_t* className;
  bool visibleOnly;
  std::vector<HWND> found;
};

// Always returns TRUE, so every top-level window is visited.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid) return TRUE;
  if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
  if (s->className) {
    wchar_t name[256];
    // Class names are compared exactly and case-sensitively; a window whose class cannot be read
    // is skipped.
    if (!GetClassNameW(hwnd, name, 256) || wcscmp(name, s->className) != 0) return TRUE;
  }
  s->found.push_back(hwnd);
  return TRUE;
}
}  // namespace

std::vector<HWND> Process::Windows(const wchar_t* className, bool visibleOnly) const {
  WindowSearch s{pid_, className, visibleOnly, {}};
  // Only top-level windows are enumerated; with no pid there is no child, and the list stays
  // empty.
  if (pid_) EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND Process::WaitForWindow(const wchar_t* className, bool visibleOnly, DWORD timeoutMs) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        auto list = Windows(className, visibleOnly);
        found = list.empty() ? nullptr : list.front();
        // The wait also ends when the child exits, so a start that fails does not use up the whole
        // timeout; the result is the first match or null.
        return found != nullptr || !Running();
      },
      timeoutMs);
  return found;
}

// Ends the child gently first and terminates it with exit code 99 only after 10 s. Handles and ids
// are cleared either way, so Start and End can be called again.
void Process::End() {
  if (!process_) return;
  if (Running()) {
    // Visible windows (a message box included) and the main window even when hidden; Wine's
    // own hidden helper windows are left alone.
    auto windows = Windows(nullptr, true);
    for (HWND w : Windows(L"TtvMain")) {
      if (!IsWindowVisible(w)) windows.push_back(w);
    }
    if (windows.empty()) {
      // With no window to close, WM_QUIT goes to the child's first thread to end its message loop.
      PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    } else {
      for (HWND w : windows) PostMessageW(w, WM_CLOSE, 0, 0);
    }
    // Messages are pumped during the wait, so the child's closing can still reach this thread's
    // windows.
    if (!WaitUntil([&] { return !Running(); }, 10000)) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 10000);
    }
  }
  CloseHandle(process_);
  process_ = nullptr;
  pid_ = 0;
  threadId_ = 0;
}

std::optional<DWORD> RunHelper(const std::wstring& name, const std::vector<std::wstring>& args,
                               DWORD timeoutMs) {
  Process p;
  // nullopt when the helper cannot start or does not end within timeoutMs.
  if (!p.Start(BinPath(name), args)) return std::nullopt;
  return p.WaitExit(timeoutMs);
}

// --- Tavolix ---

bool Tavolix::Start(const std::vector<std::wstring>& args, const std::wstring& exe,
                    const std::wstring& workingFolder) {
  // An empty exe means the tavolix.exe next to this test binary.
  return Process::Start(exe.empty() ? BinPath(L"tavolix.exe") : exe, args, workingFolder);
}

HWND Tavolix::MainWindow() const {
  auto list = Windows(L"TtvMain");
  return list.empty() ? nullptr : list.front();
}

HWND Tavolix::WaitForMainWindow(DWORD timeoutMs) {
  // Only a visible main window counts as up.
  return WaitForWindow(L"TtvMain", true, timeoutMs);
}

std::wstring Tavolix::Caption() const {
  HWND w = MainWindow();
  if (!w) return L"";
  wchar_t text[512] = {};
  // Captions longer than 511 characters are cut short.
  GetWindowTextW(w, text, 512);
  return text;
}

bool Tavolix::Close() {
  HWND w = MainWindow();
  // Posts WM_CLOSE and returns without waiting; false when there is no main window or the post
  // fails.
  return w && PostMessageW(w, WM_CLOSE, 0, 0);
}

// --- TempFolder ---

TempFolder::TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  static unsigned counter = 0;
  // Names look like tve2e-<pid>-1\; a folder that already exists moves on to the next number, and
  // any other error ends the loop keeping that name.
  for (;;) {
    path_ = std::wstring(temp) + L"tve2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter) + L"\\";
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Removes the folder with everything written into it; errors are ignored.
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

bool TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
  // CREATE_ALWAYS replaces an existing file; no other handle can share it while it is written.
  HANDLE f = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  // True only when every byte was written.
  return ok && written == bytes.size();
}

bool TempFolder::Copy(const std::wstring& from, const std::wstring& name) const {
  // FALSE lets the copy overwrite an existing file.
  return CopyFileW(from.c_str(), File(name).c_str(), FALSE) != FALSE;
}

ScopedVariable::ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
  // The buffer holds the longest value an environment variable can have. A length above 0, or any
  // error but ERROR_ENVVAR_NOT_FOUND, records an earlier value; old_ stays empty only when the
  // variable did not exist.
  std::vector<wchar_t> old(32768);
  if (GetEnvironmentVariableW(name, old.data(), static_cast<DWORD>(old.size())) > 0 ||
      GetLastError() != ERROR_ENVVAR_NOT_FOUND)
    old_ = old.data();
  SetEnvironmentVariableW(name, value);
}

ScopedVariable::~ScopedVariable() {
  // A null value removes a variable that did not exist before.
  SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

bool CopyProgram(const std::wstring& folder) {
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path), ignored);
  // Copies these four files into the folder, overwriting older copies; the first failed copy
  // returns false, and files already copied stay.
  for (const wchar_t* name : {L"tavolix.exe", L"tvkey.dll", L"tvlang.dll", L"tvinst.exe"})
    if (!CopyFileW(BinPath(name).c_str(), (path + name).c_str(), FALSE)) return false;
  return true;
}

// Gives 64 lower-case hex digits; empty when the file cannot be opened or the hash cannot be set
// up or finished.
std::string FileSha256Hex(const std::wstring& path) {
  HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return {};
  std::string hex;
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // BCrypt calls return an NTSTATUS, and 0 is success.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
      BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    std::vector<UCHAR> buffer(65536);
    DWORD read = 0;
    // Reads in 64 KiB pieces until ReadFile fails or reports 0 bytes at end of file.
    while (ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read)
      BCryptHashData(hash, buffer.data(), read, 0);
    UCHAR digest[32] = {};
    if (BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
      static const char kDigits[] = "0123456789abcdef";
      for (UCHAR b : digest) {
        // Each byte becomes two digits, high nibble first, e.g. 0x3a gives "3a".
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
      }
    }
  }
  if (hash) BCryptDestroyHash(hash);
  if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  CloseHandle(in);
  return hex;
}

// --- Event logs ---

std::string LogEvent::Str(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

long long LogEvent::Int(const std::string& key) const {
  std::string value = Str(key);
  if (value.empty()) return 0;
  // Base 0 lets strtoll read decimal, 0x hex or leading-0 octal; a missing or empty field gives 0.
  return std::strtoll(value.c_str(), nullptr, 0);
}

uintptr_t LogEvent::Bits(const std::string& key) const {
  std::string value = Str(key);
  if (value.empty()) return 0;
  // Parsed like Int but unsigned, so values such as window handles logged in hex keep all their
  // bits.
  return static_cast<uintptr_t>(std::strtoull(value.c_str(), nullptr, 0));
}

// The type runs up to the first space and each later token is key=value. A bare token becomes a
// key with an empty value, a repeated key keeps its last value, and a text= field takes the rest
// of the line, spaces included. e.g. "click x=5 y=0x10 text=a b" gives type click, x "5", y "0x10"
// and text "a b".
LogEvent ParseLogLine(const std::string& line) {
  LogEvent e;
  e.line = line;
  size_t pos = line.find(' ');
  e.type = line.substr(0, pos);
  while (pos != std::string::npos) {
    size_t start = pos + 1;
    if (line.compare(start, 5, "text=") == 0) {
      e.fields["text"] = line.substr(start + 5);
      break;
    }
    pos = line.find(' ', start);
    // With npos as the length, the last token runs to the end of the line; two spaces in a row
    // give an empty token, which is skipped.
    std::string token = line.substr(start, pos == std::string::npos ? pos : pos - start);
    size_t eq = token.find('=');
    if (eq == std::string::npos) {
      if (!token.empty()) e.fields[token] = "";
    } else {
      e.fields[token.substr(0, eq)] = token.substr(eq + 1);
    }
  }
  return e;
}

std::vector<LogEvent> EventLogFile::Read() const {
  std::vector<LogEvent> events;
  // Read, write and delete sharing let the log be read while the helper still has it open for
  // writing.
  HANDLE f = CreateFileW(path_.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return events;
  std::string bytes;
  char buf[8192];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  CloseHandle(f);
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    events.push_back(ParseLogLine(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return events;
}

std::vector<LogEvent> EventLogFile::Read(const std::string& type) const {
  std::vector<LogEvent> out;
  for (auto& e : Read()) {
    if (e.type == type) out.push_back(std::move(e));
  }
  return out;
}

// Reads and parses the whole log again on each poll, and returns the first matching event in file
// order; nullopt if none appears before the timeout.
std::optional<LogEvent> EventLogFile::WaitFor(const std::function<bool(const LogEvent&)>& match,
                                              DWORD timeoutMs) const {
  std::optional<LogEvent> found;
  WaitUntil(
      [&] {
        for (auto& e : Read()) {
          if (match(e)) {
            found = std::move(e);
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

std::optional<LogEvent> EventLogFile::WaitFor(const std::string& type, DWORD timeoutMs) const {
  return WaitFor([&](const LogEvent& e) { return e.type == type; }, timeoutMs);
}

// --- LoggingHelper ---

bool LoggingHelper::Start(const std::wstring& name, const TempFolder& folder,
                          const std::vector<std::wstring>& extraArgs) {
  static unsigned counter = 0;
  // Each start gets a new log file, numbered by a counter shared by every LoggingHelper in the
  // process, e.g. <name>-1.log, then <name>-2.log.
  log_.emplace(folder.File(name + L"-" + std::to_wstring(++counter) + L".log"));
  // The log path is always the helper's first argument, ahead of extraArgs.
  std::vector<std::wstring> args{log_->Path()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  if (!Process::Start(BinPath(name), args)) return false;
  // Once the helper has exited, any event matches; the type check below tells a real ready event
  // from that case.
  auto ready = log_->WaitFor([&](const LogEvent& e) { return e.type == "ready" || !Running(); });
  if (!ready || ready->type != "ready") return false;
  // The ready event's hwnd field gives the helper's window.
  hwnd_ = ready->Hwnd("hwnd");
  return true;
}

// --- OwnWindow ---

OwnWindow::OwnWindow(bool visible, Observer onMessage) : onMessage_(std::move(onMessage)) {
  // The class is registered only once per process, by the first OwnWindow made.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &OwnWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"TvE2eWindow";
    return RegisterClassExW(&wc);
  }();
  (void)atom;
  hwnd_ = CreateWindowExW(0, L"TvE2eWindow", L"Tavolix end-to-end test", WS_OVERLAPPEDWINDOW, 600,
                          500, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return;
  // Links the window back to this object; messages sent while CreateWindowExW runs arrive before
  // this and reach no observer.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (visible) {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
  }
}

OwnWindow::~OwnWindow() {
  if (hwnd_) {
    // The link is cleared first, so messages sent during DestroyWindow do not reach an object
    // being destroyed.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // Handles messages left over from the destruction.
  PumpMessages();
}

LRESULT CALLBACK OwnWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<OwnWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The observer only watches; every message still gets the default handling.
  if (self && self->onMessage_) self->onMessage_(msg, wParam, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void MovePointer(POINT p) {
  // Absolute coordinates map back with a floor: the value rounded up lands on the pixel.
  auto normalise = [](LONG value, int origin, int extent) {
    // The absolute scale is 0 to 65536 across the virtual screen. e.g. x 100 on a screen 1920 wide
    // at origin 0 gives (6553600 + 1919) / 1920 = 3414, and 3414 × 1920 / 65536 is 100.02, which
    // floors back to 100.
    return static_cast<LONG>((static_cast<long long>(value - origin) * 65536 + extent - 1) /
                             extent);
  };
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = normalise(p.x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                       GetSystemMetrics(SM_CXVIRTUALSCREEN));
  in.mi.dy = normalise(p.y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_CYVIRTUALSCREEN));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &in, sizeof(INPUT));
}

bool SettlePointer(POINT p) {
  MovePointer(p);
  int steady = 0;
  // Moves again whenever the cursor reads back elsewhere, and succeeds after four reads in a row
  // at p.
  return WaitUntil([&] {
    POINT now{};
    GetCursorPos(&now);
    if (now.x != p.x || now.y != p.y) {
      MovePointer(p);
      steady = 0;
      return false;
    }
    return ++steady >= 4;
  });
}

bool PlacePointer(POINT p) {
  return WaitUntil([&] {
    SetCursorPos(p.x, p.y);
    // A position older than a tenth of a second is read back from the X server.
    Sleep(150);
    POINT now{};
    return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
  });
}

// Clicks wherever the pointer is now: a press and a release with no coordinates.
void ClickHere(bool right) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

// One SendInput call, so other input cannot come between these events; e.g. 'S' with {VK_CONTROL,
// VK_SHIFT} sends Ctrl, Shift, S down, S up, Shift up, Ctrl up.
void PressKey(WORD vk, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  auto key = [&](WORD code, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = code;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (WORD m : modifiers) key(m, false);
  key(vk, false);
  key(vk, true);
  // Modifiers are released in the reverse of the order they were pressed.
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) key(*m, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND PopupMenuOf(const Process& process) {
  // #32768 is the popup menu class; only a visible menu of this process counts.
  const auto menus = process.Windows(L"#32768", true);
  return menus.empty() ? nullptr : menus.front();
}

namespace {

// One pass of the pointer up through the menu; see MenuItemFromBottom.
std::optional<POINT> ScanMenuFromBottom(HWND menu, int n) {
  RECT r{};
  if (!GetWindowRect(menu, &r)) return std::nullopt;
  // A highlighted item is filled edge to edge: its right end, clear of any text, shows it.
  const COLORREF highlights[] = {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENUHILIGHT)};
  // Every probe uses the menu's middle column.
  const int x = (r.left + r.right) / 2;
  auto highlighted = [&](int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, r.right - 6, y);
    ReleaseDC(nullptr, screen);
    return c == highlights[0] || c == highlights[1];
  };
  // The lit rows of the item the pointer is in, from the bottom up.
  int found = -1, itemBottom = -1, itemTop = -1;
  // Items are counted from the bottom, 0 first; when the nth ends, the middle of its lit rows is
  // returned.
  auto itemEnds = [&] {
    ++found;
    const int middle = (itemBottom + itemTop) / 2;
    itemBottom = itemTop = -1;
    return found == n ? std::optional<POINT>(POINT{x, middle}) : std::nullopt;
  };
  // Steps up two pixels at a time, from 3 above the bottom edge to just inside the top.
  for (int y = r.bottom - 3; y > r.top + 1; y -= 2) {
    MovePointer({x, y});
    // Two round trips through the menu's thread: by the second it has read the move (input
    // comes after sent messages) and drawn its highlight.
    for (int i = 0; i < 2; ++i) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(menu, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    }
    const bool lit = WaitUntil([&] { return highlighted(y); }, 150);
    // An item ends when a row stays dark, or when its lowest lit row has gone dark because the
    // highlight moved to the next item up.
    if (itemBottom >= 0 && (!lit || !highlighted(itemBottom))) {
      if (auto item = itemEnds()) return item;
    }
    if (lit) {
      if (itemBottom < 0) itemBottom = y;
      itemTop = y;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<POINT> MenuItemFromBottom(HWND menu, int n) {
  // A highlight drawn late on a busy machine can split or hide an item; two passes that agree
  // are taken.
  std::optional<POINT> previous = ScanMenuFromBottom(menu, n);
  // Up to five scans in all; if the menu closes, the scans stop.
  for (int pass = 0; pass < 4 && IsWindow(menu); ++pass) {
    const std::optional<POINT> again = ScanMenuFromBottom(menu, n);
    // Two scans in a row that agree within 2 pixels are accepted, and the later result is
    // returned.
    if (again && previous && std::abs(again->y - previous->y) <= 2) return again;
    previous = again;
  }
  return std::nullopt;
}

// Moves the cursor straight to p with SetCursorPos, then sends a left press and release there.
void ClickAt(POINT p) {
  SetCursorPos(p.x, p.y);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace tve2e
