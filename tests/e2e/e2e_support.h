#pragma once
// The end-to-end harness: starts the real program and the helper programs under Wine, waits for
// conditions with generous deadlines, reads the helpers' event logs, and always ends every
// process it started (WM_CLOSE first, TerminateProcess as the last resort), so that no test
// leaves an instance behind to hold the single-instance mutex.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tve2e {

// Deadlines are generous: the tests run on a loaded two-core machine under Wine.
inline constexpr DWORD kDeadlineMs = 30000;

// The folder of the test executable (build/win/bin), with a trailing backslash; the program,
// its libraries and the helpers live there.
std::wstring BinFolder();
std::wstring BinPath(const std::wstring& name);

// Polls `condition` until it holds or the deadline passes, handling this thread's window
// messages in between (test windows keep working while a test waits). True when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs);
// Handles the window messages waiting for this thread.
void PumpMessages();

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& arg);
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
// The program's own UTF-16 texts as Windows strings.
inline std::wstring Wide(const std::u16string& text) { return {text.begin(), text.end()}; }
// The program's English UI text `number` (tv::txt::...).
std::wstring UiText(int number);

// A process started by a test and ended by it.
class Process {
 public:
  Process() = default;
  ~Process() { End(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Start(const std::wstring& exe, const std::vector<std::wstring>& args,
             const std::wstring& workingFolder = L"");
  bool Started() const { return process_ != nullptr; }
  DWORD Pid() const { return pid_; }
  bool Running() const;
  // The exit code once the process has ended within the deadline.
  std::optional<DWORD> WaitExit(DWORD timeoutMs = kDeadlineMs);
  // Its top-level windows, optionally of one class and only visible ones.
  std::vector<HWND> Windows(const wchar_t* className = nullptr, bool visibleOnly = false) const;
  HWND WaitForWindow(const wchar_t* className, bool visibleOnly = true,
                     DWORD timeoutMs = kDeadlineMs) const;
  // Asks it to end (WM_CLOSE to its windows, or WM_QUIT to its thread when it has none), waits,
  // and terminates it if it is still there. Safe to call more than once.
  void End();

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  DWORD threadId_ = 0;
};

// A left click of the user at a screen point (the pointer is put there first).
void ClickAt(POINT p);
// The user moves the pointer to a screen point (an injected absolute move, as a mouse makes:
// windows see it move there, hooks report it).
void MovePointer(POINT p);
// MovePointer, then waits until the pointer stays there: under Wine the X server's motion events
// for earlier places can reach a program late and take the pointer back, and a click would then
// land there. False when it never stayed in time.
bool SettlePointer(POINT p);
// Puts the pointer at a screen point where Windows keeps it and where the X server under Wine
// keeps its own: injected moves do not carry the X server's along, a warp can be refused while
// another client holds the pointer, and a window appearing later brings the pointer back to the
// X server's place. False when the two never agreed in time.
bool PlacePointer(POINT p);
// The user presses a button at the pointer's place and lets it go.
void ClickHere(bool right = false);
// The user presses a key, with these modifier keys held (VK_CONTROL, VK_SHIFT, VK_MENU).
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {});
// A pop-up menu of a process (class #32768, visible), or null.
HWND PopupMenuOf(const Process& process);
// The middle of the n-th item (0 the last) of a pop-up menu, counted from its bottom, found as
// the user finds it: the pointer goes up through the menu, which highlights the item under it.
// Separators do not count. Nothing when the menu has fewer items.
std::optional<POINT> MenuItemFromBottom(HWND menu, int n);

// Runs a helper from bin/ to its end; the exit code, or nothing when it did not end in time (it
// is then terminated).
std::optional<DWORD> RunHelper(const std::wstring& name, const std::vector<std::wstring>& args,
                               DWORD timeoutMs = kDeadlineMs);

// The real tavolix.exe.
class Tavolix : public Process {
 public:
  bool Start(const std::vector<std::wstring>& args = {}, const std::wstring& exe = L"",
             const std::wstring& workingFolder = L"");
  // The visible main window (class "TtvMain"), or null when none came up in time.
  HWND WaitForMainWindow(DWORD timeoutMs = kDeadlineMs);
  HWND MainWindow() const;
  std::wstring Caption() const;
  // WM_CLOSE to the main window; then WaitExit() gives the exit code.
  bool Close();
};

// A fresh folder under the temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }  // with a trailing backslash
  std::wstring File(const std::wstring& name) const { return path_ + name; }
  bool Write(const std::wstring& name, const std::string& bytes) const;
  bool Copy(const std::wstring& from, const std::wstring& name) const;

 private:
  std::wstring path_;
};

// An environment variable of this process, and so of the programs it starts, set while the
// object lives (null: removed) and then restored.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};

// The program with its libraries and tvinst copied into `folder` (created with its parents), as
// an installation of its own: its portable settings and downloads stay there.
bool CopyProgram(const std::wstring& folder);

// SHA-256 of a file in lower-case hexadecimal, empty when it cannot be read.
std::string FileSha256Hex(const std::wstring& path);

// One line of a helper's event log: "TYPE key=value ... [text=rest of line]".
struct LogEvent {
  std::string type;
  std::map<std::string, std::string> fields;
  std::string line;

  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  std::string Str(const std::string& key) const;
  long long Int(const std::string& key) const;  // decimal or 0x-hex; 0 when absent
  // A handle or another pointer-sized value, as the helpers log them (all bits, 0x-hex).
  uintptr_t Bits(const std::string& key) const;
  HWND Hwnd(const std::string& key) const { return reinterpret_cast<HWND>(Bits(key)); }
};
LogEvent ParseLogLine(const std::string& line);

class EventLogFile {
 public:
  explicit EventLogFile(std::wstring path) : path_(std::move(path)) {}
  const std::wstring& Path() const { return path_; }
  // Every complete line written so far.
  std::vector<LogEvent> Read() const;
  std::vector<LogEvent> Read(const std::string& type) const;
  // Waits until some event satisfies `match`; returns it.
  std::optional<LogEvent> WaitFor(const std::function<bool(const LogEvent&)>& match,
                                  DWORD timeoutMs = kDeadlineMs) const;
  std::optional<LogEvent> WaitFor(const std::string& type, DWORD timeoutMs = kDeadlineMs) const;

 private:
  std::wstring path_;
};

// A helper that keeps running while the test works (target window, fake main window): started
// with its log in `folder`, ready once it has logged "ready".
class LoggingHelper : public Process {
 public:
  bool Start(const std::wstring& name, const TempFolder& folder,
             const std::vector<std::wstring>& extraArgs = {});
  const EventLogFile& Log() const { return *log_; }
  HWND Hwnd() const { return hwnd_; }

 private:
  std::optional<EventLogFile> log_;
  HWND hwnd_ = nullptr;
};

// A window of the test's own: visible to take the foreground away from others, or hidden to
// receive messages, each of which is shown to `onMessage` first.
class OwnWindow {
 public:
  using Observer = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)>;
  explicit OwnWindow(bool visible = true, Observer onMessage = {});
  ~OwnWindow();
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;
  HWND Hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  Observer onMessage_;
};

}  // namespace tve2e
