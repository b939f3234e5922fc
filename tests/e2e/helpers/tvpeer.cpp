// Test helper: another program talking to the running Tavolix window (class "TtvMain") the way
// companion programs and second starts do, including ways nobody should.
//   tvpeer.exe LOG [--class NAME] COMMAND...
// Commands, run in order:
//   pathquery send|post   WM_PATHQUERY (0x449, wParam = our window) by SendMessage or
//                         PostMessage; waits up to 30 s for the WM_COPYDATA answer
//   copydata CODE WPARAM PAYLOAD   one WM_COPYDATA record, sent with SendMessage (an answer
//                                  that does not come within 15 s counts as 0)
//   flood N CODE WPARAM PAYLOAD    the same record N times, as fast as they are taken
//   slowpathqueries N MS  N path queries posted at once, each answer taken MS ms late
// PAYLOAD:
//   none          lpData null, cbData 0
//   text:T        T as UTF-16 with its NUL (a well-formed record)
//   noterm:T      T without a NUL
//   odd:T         T with its NUL and one byte more (odd cbData)
//   long:N        N letters and a NUL
//   nodata:N      lpData null, cbData N (Wine delivers this as cbData 0)
// Log lines:
//   answer code=N cb=N wparam=0x.. nul=0|1 text=...     or    noanswer
//   sent code=N cb=N result=N
//   flood sent=N accepted=N
//   answers count=N        (after slowpathqueries, once no answer came for 10 s)
// Exit code 0 when the window was found and every path query was answered, 1 otherwise,
// 2 for a command it does not understand.
#include <windows.h>

#include <string>
#include <vector>

#include "helper_common.h"

namespace {

constexpr UINT kPathQuery = 0x449;
tvtest::EventLog g_log;
bool g_answered = false;
int g_answers = 0;
DWORD g_answerDelayMs = 0;

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::wstring text;
    bool nul = false;
    if (cds && cds->lpData) {
      const auto* p = static_cast<const wchar_t*>(cds->lpData);
      for (DWORD i = 0; i < cds->cbData / 2; ++i) {
        if (p[i] == 0) {
          nul = true;
          break;
        }
        text.push_back(p[i]);
      }
    }
    char head[160];
    snprintf(head, sizeof head, "answer code=%llu cb=%lu wparam=0x%llX nul=%d",
             cds ? tvtest::LogBits(cds->dwData) : 0ULL,
             cds ? static_cast<unsigned long>(cds->cbData) : 0UL, tvtest::LogBits(wParam),
             nul ? 1 : 0);
    g_log.LineWithText(head, text);
    g_answered = true;
    ++g_answers;
    if (g_answerDelayMs) Sleep(g_answerDelayMs);
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool PathQuery(HWND target, HWND self, bool post) {
  g_answered = false;
  if (post) {
    PostMessageW(target, kPathQuery, reinterpret_cast<WPARAM>(self), 0);
  } else {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(target, kPathQuery, reinterpret_cast<WPARAM>(self), 0, SMTO_NORMAL, 30000,
                        &ignored);
  }
  const ULONGLONG deadline = GetTickCount64() + 30000;
  while (!g_answered && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  if (!g_answered) g_log.Line("noanswer");
  return g_answered;
}

// Handles this thread's messages until nothing has arrived for `quietMs`.
void PumpUntilQuiet(DWORD quietMs) {
  ULONGLONG last = GetTickCount64();
  int seen = g_answers;
  while (GetTickCount64() - last < quietMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (g_answers != seen) {
      seen = g_answers;
      last = GetTickCount64();
    }
  }
}

// The bytes and byte count of one payload; `null` when lpData is to be null.
bool MakePayload(const std::wstring& spec, std::vector<BYTE>& bytes, DWORD& count, bool& null) {
  auto after = [&](const wchar_t* prefix) -> const wchar_t* {
    size_t n = wcslen(prefix);
    return spec.compare(0, n, prefix) == 0 ? spec.c_str() + n : nullptr;
  };
  auto put = [&](const std::wstring& text, bool terminator) {
    for (wchar_t c : text) {
      bytes.push_back(static_cast<BYTE>(c & 0xFF));
      bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminator) bytes.insert(bytes.end(), {0, 0});
  };
  null = false;
  long long n = 0;
  if (spec == L"none") {
    null = true;
    count = 0;
    return true;
  } else if (const wchar_t* t = after(L"text:")) {
    put(t, true);
  } else if (const wchar_t* t = after(L"noterm:")) {
    put(t, false);
  } else if (const wchar_t* t = after(L"odd:")) {
    put(t, true);
    bytes.push_back('x');
  } else if (const wchar_t* t = after(L"long:")) {
    if (!tvtest::ParseNumber(t, n) || n < 0) return false;
    put(std::wstring(static_cast<size_t>(n), L'a'), true);
  } else if (const wchar_t* t = after(L"nodata:")) {
    if (!tvtest::ParseNumber(t, n) || n < 0) return false;
    null = true;
    count = static_cast<DWORD>(n);
    return true;
  } else {
    return false;
  }
  count = static_cast<DWORD>(bytes.size());
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || !g_log.Open(argv[1])) return 2;
  int i = 2;
  std::wstring targetClass = L"TtvMain";
  if (i + 1 < argc && std::wstring(argv[i]) == L"--class") {
    targetClass = argv[i + 1];
    i += 2;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TvPeer";
  RegisterClassExW(&wc);
  HWND self = CreateWindowExW(0, L"TvPeer", L"Tavolix test peer", WS_OVERLAPPED, 0, 0, 100, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
  HWND target = FindWindowW(targetClass.c_str(), nullptr);
  if (!self || !target) {
    g_log.Line("notarget");
    return 1;
  }
  bool ok = true;
  while (i < argc) {
    const std::wstring cmd = argv[i++];
    if (cmd == L"pathquery" && i < argc) {
      const std::wstring how = argv[i++];
      if (how != L"send" && how != L"post") return 2;
      ok = PathQuery(target, self, how == L"post") && ok;
    } else if ((cmd == L"copydata" && i + 2 < argc) || (cmd == L"flood" && i + 3 < argc)) {
      long long times = 1;
      if (cmd == L"flood" && (!tvtest::ParseNumber(argv[i++], times) || times < 1)) return 2;
      long long code = 0, wParam = 0;
      if (!tvtest::ParseNumber(argv[i], code) || !tvtest::ParseNumber(argv[i + 1], wParam))
        return 2;
      std::vector<BYTE> bytes;
      DWORD count = 0;
      bool null = false;
      if (!MakePayload(argv[i + 2], bytes, count, null)) return 2;
      i += 3;
      COPYDATASTRUCT cds{};
      cds.dwData = static_cast<ULONG_PTR>(code);
      cds.cbData = count;
      cds.lpData = null ? nullptr : bytes.data();
      long long accepted = 0;
      LRESULT result = 0;
      for (long long n = 0; n < times; ++n) {
        // A record the system cannot deliver gets no answer: give up on it after a while.
        DWORD_PTR answer = 0;
        result = SendMessageTimeoutW(target, WM_COPYDATA, static_cast<WPARAM>(wParam),
                                     reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 15000, &answer)
                     ? static_cast<LRESULT>(answer)
                     : 0;
        if (result) ++accepted;
      }
      if (cmd == L"flood") {
        g_log.Line("flood sent=%lld accepted=%lld", times, accepted);
      } else {
        g_log.Line("sent code=%lld cb=%lu result=%lld", code, static_cast<unsigned long>(count),
                   static_cast<long long>(result));
      }
    } else if (cmd == L"slowpathqueries" && i + 1 < argc) {
      long long n = 0, ms = 0;
      if (!tvtest::ParseNumber(argv[i], n) || !tvtest::ParseNumber(argv[i + 1], ms) || n < 0 ||
          ms < 0)
        return 2;
      i += 2;
      g_answerDelayMs = static_cast<DWORD>(ms);
      g_answers = 0;
      for (long long q = 0; q < n; ++q)
        PostMessageW(target, kPathQuery, reinterpret_cast<WPARAM>(self), 0);
      PumpUntilQuiet(10000);
      g_answerDelayMs = 0;
      g_log.Line("answers count=%d", g_answers);
    } else {
      return 2;
    }
  }
  DestroyWindow(self);
  return ok ? 0 : 1;
}
