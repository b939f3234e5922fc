// Editing in the real program: Delete with its confirmation (a ticked box stops the question),
// two rows dragged to the front with the mouse, Optimize of a recorded-looking macro, and Find
// and replace; each result saved and read back with `tvx dump`.
//
// The list view is read from this process as any other program would (its structures placed in
// the program's memory); the mouse is driven with tvdriver.exe as the user would.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "app/version.h"
#include "e2e_support.h"
#include "macro/byte_stream.h"
#include "macro/macro_file.h"

namespace tve2e {
namespace {

constexpr UINT kCommandIdBase = 1000;  // TtvMain's first command id

class RemoteList {
 public:
  explicit RemoteList(HWND list) : list_(list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      memory_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~RemoteList() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;
  bool Ok() const { return memory_ != nullptr; }
  int Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Text(int row, int subItem) const {
    constexpr size_t kChars = 512;
    auto* base = static_cast<char*>(memory_);
    LVITEMW item{};
    item.iSubItem = subItem;
    item.cchTextMax = kChars;
    item.pszText = reinterpret_cast<wchar_t*>(base + 256);
    std::vector<wchar_t> zeros(kChars, L'\0');
    WriteProcessMemory(process_, base + 256, zeros.data(), kChars * sizeof(wchar_t), nullptr);
    WriteProcessMemory(process_, base, &item, sizeof(item), nullptr);
    SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(base));
    std::vector<wchar_t> text(kChars, L'\0');
    ReadProcessMemory(process_, base + 256, text.data(), kChars * sizeof(wchar_t), nullptr);
    text.back() = L'\0';
    return text.data();
  }
  std::vector<std::wstring> Values() const {
    std::vector<std::wstring> out;
    for (int r = 0; r < Count(); ++r) out.push_back(Text(r, 1));
    return out;
  }
  // The row's rectangle in screen pixels.
  RECT ScreenRect(int row) const {
    RECT r{};
    r.left = LVIR_BOUNDS;
    WriteProcessMemory(process_, memory_, &r, sizeof(r), nullptr);
    SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(memory_));
    ReadProcessMemory(process_, memory_, &r, sizeof(r), nullptr);
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

 private:
  HWND list_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

HWND TreeList(HWND main) {
  HWND host = FindWindowExW(main, nullptr, L"TvMacroTree", nullptr);
  return host ? FindWindowExW(host, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
}

using Actions = std::vector<std::unique_ptr<tv::TMacroAction>>;

std::string MacroBytes(const Actions& list, bool saveMousePath = true) {
  tv::MacroFileHeader h;
  h.writerVersion = tv::ProgramVersionNumber();
  h.desktop.monitorCount = GetSystemMetrics(SM_CMONITORS);
  h.desktop.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  h.desktop.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  h.desktop.right = h.desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  h.desktop.bottom = h.desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  h.speed = 100;
  h.showMouseMoves = h.showMouseClicks = h.showSleeps = h.showFocus = 1;
  h.saveMousePath = saveMousePath ? 1 : 0;
  tv::BufferOutputFile out;
  tv::WriteMacroFile(out, h, list);
  return std::string(out.bytes.begin(), out.bytes.end());
}

tv::TMacroAction& Add(Actions& list, tv::TActionType kind, int p1 = 0, int p2 = 0, int p3 = 0,
                      int p4 = 0) {
  list.push_back(std::make_unique<tv::TMacroAction>(kind));
  auto& a = *list.back();
  a.fParam1 = p1, a.fParam2 = p2, a.fParam3 = p3, a.fParam4 = p4;
  return a;
}

tv::TMacroAction& AddSleep(Actions& list, int ms) {
  auto& a = Add(list, tv::atSleep, ms);
  a.fDelay = ms;
  return a;
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `tvx dump FILE`: its action lines ("#0 sleep delay=..."), or nothing when it failed.
std::vector<std::string> TvxDump(const TempFolder& folder, const std::wstring& file) {
  const std::wstring outPath = folder.File(L"dump.txt");
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return {};
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = out;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring cmd = QuoteArgument(BinPath(L"tvx.exe")) + L" dump " + QuoteArgument(file);
  BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &si, &pi);
  CloseHandle(out);
  if (!started) return {};
  WaitForSingleObject(pi.hProcess, kDeadlineMs);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  std::vector<std::string> lines;
  std::istringstream text(ReadFile(outPath));
  bool wellFormed = false;
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) lines.push_back(line);
    if (line == "well-formed") wellFormed = true;
  }
  if (code != 0 || !wellFormed) return {};
  return lines;
}

// The dump line of an action without its texts, e.g. "sleep delay=300 p1=300".
std::string Brief(const std::string& line) {
  std::istringstream words(line);
  std::string word, out;
  words >> word;  // "#n"
  while (words >> word) {
    if (word.rfind("p2=", 0) == 0 || word.rfind("text=", 0) == 0) break;
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// A top-level window of the program with this class and title, visible.
HWND ProgramWindow(const Tavolix& app, const wchar_t* cls, const std::wstring& title) {
  for (HWND w : app.Windows(cls, true)) {
    wchar_t buf[256] = {};
    GetWindowTextW(w, buf, 256);
    if (title == buf) return w;
  }
  return nullptr;
}

std::wstring ChildText(HWND dialog, int id) {
  wchar_t buf[512] = {};
  GetDlgItemTextW(dialog, id, buf, 512);
  return buf;
}

class EditingScenario : public ::testing::Test {
 protected:
  void Open(const Actions& list, bool saveMousePath = true) {
    ASSERT_EQ(FindWindowW(L"TtvMain", nullptr), nullptr) << "an instance was left running";
    ASSERT_TRUE(folder.Write(L"macro.tvx", MacroBytes(list, saveMousePath)));
    ASSERT_TRUE(app.Start({L"-load=" + folder.File(L"macro.tvx")}));
    main = app.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    list_ = TreeList(main);
    ASSERT_NE(list_, nullptr);
    remote = std::make_unique<RemoteList>(list_);
    ASSERT_TRUE(remote->Ok());
    ASSERT_TRUE(WaitUntil([&] { return remote->Count() > 0; }));
  }
  void TearDown() override {
    remote.reset();
    app.Close();
    app.WaitExit();
  }
  void Key(UINT vk) {
    PostMessageW(list_, WM_KEYDOWN, vk, 1);
    PostMessageW(list_, WM_KEYUP, vk, 0xC0000001);
  }
  void Command(tv::CmdId id) {
    PostMessageW(main, WM_COMMAND, kCommandIdBase + static_cast<UINT>(id), 0);
  }
  // Saves with Ctrl+S's command and reads the file back with tvx.
  std::vector<std::string> SaveAndDump() {
    const std::wstring path = folder.File(L"macro.tvx");
    const std::string before = ReadFile(path);
    Command(tv::CmdId::SaveAct);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(path) != before && app.Caption().back() != L'*'; }))
        << "not saved";
    std::vector<std::string> brief;
    for (const auto& line : TvxDump(folder, path)) brief.push_back(Brief(line));
    return brief;
  }
  HWND WaitForBox(const std::wstring& title) {
    HWND box = nullptr;
    WaitUntil([&] { return (box = ProgramWindow(app, L"#32770", title)) != nullptr; });
    return box;
  }
  POINT RowPoint(int row, bool upperPart = false) const {
    RECT r = remote->ScreenRect(row);
    return POINT{r.left + 60, upperPart ? r.top + 2 : (r.top + r.bottom) / 2};
  }
  static std::wstring Num(long v) { return std::to_wstring(v); }

  TempFolder folder;
  Tavolix app;
  HWND main = nullptr;
  HWND list_ = nullptr;
  std::unique_ptr<RemoteList> remote;
};

TEST_F(EditingScenario, DeleteAsksUntilTheBoxIsTicked) {
  Actions list;
  for (int ms : {1, 2, 3, 4, 5, 6}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 6; }));
  Key(VK_HOME);
  Key(VK_DELETE);
  HWND box = WaitForBox(L"Question");
  ASSERT_NE(box, nullptr) << "no delete confirmation";
  EXPECT_EQ(ChildText(box, 10), L"Do you want to delete the selected actions?");
  EXPECT_EQ(ChildText(box, 11), L"Do not ask again");
  EXPECT_EQ(SendDlgItemMessageW(box, 11, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendDlgItemMessageW(box, 11, BM_CLICK, 0, 0);
  SendDlgItemMessageW(box, 100 + 1, BM_CLICK, 0, 0);  // Yes
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 5; })) << "the row was not deleted";
  // The next delete asks no more: the row goes without a box.
  Key(VK_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 4; })) << remote->Count();
  EXPECT_EQ(ProgramWindow(app, L"#32770", L"Question"), nullptr);
  EXPECT_EQ(remote->Values(), (std::vector<std::wstring>{L"3 ms", L"4 ms", L"5 ms", L"6 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=3 p1=3", "sleep delay=4 p1=4",
                                                     "sleep delay=5 p1=5", "sleep delay=6 p1=6"}));
}

TEST_F(EditingScenario, TwoRowsDraggedAboveTheFirstGoToTheFront) {
  Actions list;
  for (int ms : {1, 2, 3, 4, 5, 6}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 6; }));
  const POINT third = RowPoint(2), fifth = RowPoint(4), top = RowPoint(0, true);
  // Click the third row, Ctrl+click the fifth, then drag the fifth above the first.
  std::vector<std::wstring> script = {
      L"front", L"TtvMain", L"move",  Num(third.x), Num(third.y), L"click",     L"left",  L"sleep",
      L"100",   L"keydown", L"0x11",  L"move",      Num(fifth.x), Num(fifth.y), L"click", L"left",
      L"keyup", L"0x11",    L"sleep", L"600",       L"down",      L"left"};
  for (int step = 1; step <= 8; ++step) {
    script.insert(script.end(), {L"move", Num(fifth.x), Num(fifth.y + (top.y - fifth.y) * step / 8),
                                 L"sleep", L"30"});
  }
  script.insert(script.end(), {L"sleep", L"200", L"up", L"left"});
  ASSERT_EQ(RunHelper(L"tvdriver.exe", script), 0u);
  ASSERT_TRUE(WaitUntil([&] {
    return remote->Text(0, 1) == L"3 ms" && remote->Text(1, 1) == L"5 ms";
  })) << "rows now: "
      << remote->Text(0, 1) << ", " << remote->Text(1, 1);
  EXPECT_EQ(remote->Values(),
            (std::vector<std::wstring>{L"3 ms", L"5 ms", L"1 ms", L"2 ms", L"4 ms", L"6 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=3 p1=3", "sleep delay=5 p1=5",
                                                     "sleep delay=1 p1=1", "sleep delay=2 p1=2",
                                                     "sleep delay=4 p1=4", "sleep delay=6 p1=6"}));
}

TEST_F(EditingScenario, WithCtrlHeldADropCopiesTheRows) {
  Actions list;
  for (int ms : {1, 2, 3, 4}) AddSleep(list, ms);
  Open(list);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 4; }));
  const POINT second = RowPoint(1);
  const RECT last = remote->ScreenRect(3);
  const POINT below{second.x, last.bottom + (last.bottom - last.top)};  // under the rows
  std::vector<std::wstring> script = {L"front",      L"TtvMain", L"move", Num(second.x),
                                      Num(second.y), L"click",   L"left", L"sleep",
                                      L"600",        L"down",    L"left"};
  for (int step = 1; step <= 6; ++step) {
    script.insert(script.end(), {L"move", Num(second.x),
                                 Num(second.y + (below.y - second.y) * step / 6), L"sleep", L"30"});
  }
  script.insert(script.end(),
                {L"keydown", L"0x11", L"sleep", L"100", L"up", L"left", L"keyup", L"0x11"});
  ASSERT_EQ(RunHelper(L"tvdriver.exe", script), 0u);
  ASSERT_TRUE(WaitUntil([&] { return remote->Count() == 5; })) << remote->Count();
  EXPECT_EQ(remote->Values(),
            (std::vector<std::wstring>{L"1 ms", L"2 ms", L"3 ms", L"4 ms", L"2 ms"}));
  EXPECT_EQ(SaveAndDump(), (std::vector<std::string>{"sleep delay=1 p1=1", "sleep delay=2 p1=2",
                                                     "sleep delay=3 p1=3", "sleep delay=4 p1=4",
                                                     "sleep delay=2 p1=2"}));
}

TEST_F(EditingScenario, OptimizeFoldsARecordedMacro) {
  Actions list;
  auto& focus = Add(list, tv::atFocusWindow, 0, 0, 800, 600);
  focus.fText = u"notepad.exe|Untitled - Notepad|Notepad";
  Add(list, tv::atFocusWindow, 0, 0, 800, 600).fText = u"notepad.exe|Untitled - Notepad|Notepad";
  Add(list, tv::atMouseMove, 10, 10, 20, 20);
  Add(list, tv::atMouseMove, 20, 20, 30, 30);
  AddSleep(list, 100);
  AddSleep(list, 200);
  AddSleep(list, 300);
  Add(list, tv::atMouseButton, 1, 1, 30, 30);
  Add(list, tv::atMouseButton, 1, 0, 31, 31);
  Add(list, tv::atClick, 1, 0, 40, 40);
  Add(list, tv::atClick, 1, 0, 40, 40);
  Add(list, tv::atWheel, 0x800, -120);
  Add(list, tv::atWheel, 0x800, -120);
  Open(list);
  Command(tv::CmdId::OptimizeAct);
  HWND question = WaitForBox(L"Question");
  ASSERT_NE(question, nullptr) << "Optimize did not ask about the whole macro";
  SendMessageW(question, WM_COMMAND, IDYES, 0);
  HWND report = WaitForBox(L"Information");
  ASSERT_NE(report, nullptr) << "no report";
  std::wstring text;
  for (HWND c = GetWindow(report, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t buf[256] = {};
    GetWindowTextW(c, buf, 256);
    if (std::wstring(buf).find(L"merged") != std::wstring::npos) text = buf;
  }
  EXPECT_EQ(text, L"Optimizing merged 5 actions into their neighbors.");
  SendMessageW(report, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() == L'*'; })) << "not marked modified";
  EXPECT_EQ(
      SaveAndDump(),
      (std::vector<std::string>{
          "focusWindow delay=196728 (timeout 120 s, then stop) p1=0", "mouseMove delay=50 p1=10",
          "mouseMove delay=50 p1=20", "sleep delay=600 p1=600", "click delay=50 p1=1",
          "click delay=50 p1=1", "wheel delay=50 p1=2048", "wheel delay=50 p1=2048"}));
}

TEST_F(EditingScenario, FindAndReplaceChangesTypedTexts) {
  Actions list;
  AddSleep(list, 1);
  Add(list, tv::atText).fText = u"Aaa";
  AddSleep(list, 2);
  Open(list);
  Command(tv::CmdId::FindRepAct);
  HWND dialog = WaitForBox(L"Find and replace...");
  ASSERT_NE(dialog, nullptr) << "no find-and-replace dialog";
  SetDlgItemTextW(dialog, 20, L"a");
  SetDlgItemTextW(dialog, 21, L"b");
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() == L'*'; })) << "not marked modified";
  const std::wstring path = folder.File(L"macro.tvx");
  Command(tv::CmdId::SaveAct);
  ASSERT_TRUE(WaitUntil([&] { return app.Caption().back() != L'*'; }));
  std::vector<std::string> lines = TvxDump(folder, path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("text=\"Abb\""), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace tve2e
