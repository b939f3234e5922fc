// Test helper: plays "the user" by injecting mouse and keyboard input with SendInput.
//   tvdriver.exe [--log FILE] [--script FILE] COMMAND...
// Commands run in order (from the command line, then from the script; a script holds the same
// words separated by blanks or lines, "#" starts a comment to the end of the line):
//   move X Y           absolute move to screen pixel (X, Y) of the virtual screen
//   moveby DX DY       relative move
//   down B | up B | click B     B = left, right, middle, x1, x2
//   wheel N | hwheel N          vertical / horizontal wheel turn by N (signed, 120 = one notch)
//   key VK | keydown VK | keyup VK
//   mark none|playback|release|N   dwExtraInfo of the following events (default none = 0)
//   sleep MS           pause
//   waitwin CLASS      wait (up to 30 s) until a top-level window of that class exists
//   front CLASS        bring the first window of that class to the foreground
// Exit code 0 when every event was accepted, 1 when SendInput refused one or a wait timed out,
// 2 for a command it does not understand. With --log each injected event is logged:
//   sent kind=move|down|up|wheel|hwheel|keydown|keyup ... t=N extra=0x..
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "helper_common.h"
#include "input/markers.h"

namespace {

tvtest::EventLog g_log;
ULONG_PTR g_extra = 0;
bool g_failed = false;

void Send(INPUT& in, const char* description) {
  if (in.type == INPUT_MOUSE) in.mi.dwExtraInfo = g_extra;
  if (in.type == INPUT_KEYBOARD) in.ki.dwExtraInfo = g_extra;
  if (SendInput(1, &in, sizeof in) != 1) g_failed = true;
  g_log.Line("sent %s t=%lld extra=0x%llX", description, tvtest::NowMicroseconds(),
             tvtest::LogBits(g_extra));
}

// Absolute coordinates are normalised to 0..65535 over the virtual screen. Windows and Wine
// map them back with a floor, so the rounded-up value is the one that lands exactly on x.
LONG Normalise(LONG value, LONG origin, LONG extent) {
  return static_cast<LONG>((static_cast<long long>(value - origin) * 65536 + extent - 1) / extent);
}

void MoveTo(LONG x, LONG y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx =
      Normalise(x, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN));
  in.mi.dy =
      Normalise(y, GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  char d[64];
  snprintf(d, sizeof d, "kind=move x=%ld y=%ld", x, y);
  Send(in, d);
}

void MoveBy(LONG dx, LONG dy) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = MOUSEEVENTF_MOVE;
  char d[64];
  snprintf(d, sizeof d, "kind=moveby dx=%ld dy=%ld", dx, dy);
  Send(in, d);
}

bool Button(const std::wstring& name, bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  if (name == L"left") {
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  } else if (name == L"right") {
    in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
  } else if (name == L"middle") {
    in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
  } else if (name == L"x1" || name == L"x2") {
    in.mi.dwFlags = down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
    in.mi.mouseData = name == L"x1" ? XBUTTON1 : XBUTTON2;
  } else {
    return false;
  }
  std::string d = std::string("kind=") + (down ? "down" : "up") + " button=" + tvtest::Utf8(name);
  Send(in, d.c_str());
  return true;
}

void Wheel(long delta, bool horizontal) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
  in.mi.mouseData = static_cast<DWORD>(delta);
  char d[64];
  snprintf(d, sizeof d, "kind=%s delta=%ld", horizontal ? "hwheel" : "wheel", delta);
  Send(in, d);
}

void Key(WORD vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  char d[64];
  snprintf(d, sizeof d, "kind=%s vk=0x%02X", down ? "keydown" : "keyup", vk);
  Send(in, d);
}

std::vector<std::wstring> ReadScript(const std::wstring& path) {
  std::vector<std::wstring> words;
  HANDLE f =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return words;
  std::string bytes;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
  CloseHandle(f);
  std::wstring word;
  bool comment = false;
  for (char c : bytes) {
    if (c == '\n') comment = false;
    if (comment) continue;
    if (c == '#') {
      comment = true;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      word += static_cast<wchar_t>(static_cast<unsigned char>(c));
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Runs the commands; false for one it does not understand.
bool Run(const std::vector<std::wstring>& words) {
  size_t i = 0;
  auto number = [&](long long& v) {
    return i < words.size() && tvtest::ParseNumber(words[i++].c_str(), v);
  };
  auto word = [&](std::wstring& w) {
    if (i >= words.size()) return false;
    w = words[i++];
    return true;
  };
  while (i < words.size()) {
    const std::wstring cmd = words[i++];
    long long a = 0, b = 0;
    std::wstring w;
    if (cmd == L"move") {
      if (!number(a) || !number(b)) return false;
      MoveTo(static_cast<LONG>(a), static_cast<LONG>(b));
    } else if (cmd == L"moveby") {
      if (!number(a) || !number(b)) return false;
      MoveBy(static_cast<LONG>(a), static_cast<LONG>(b));
    } else if (cmd == L"down" || cmd == L"up") {
      if (!word(w) || !Button(w, cmd == L"down")) return false;
    } else if (cmd == L"click") {
      if (!word(w) || !Button(w, true) || !Button(w, false)) return false;
    } else if (cmd == L"wheel" || cmd == L"hwheel") {
      if (!number(a)) return false;
      Wheel(static_cast<long>(a), cmd == L"hwheel");
    } else if (cmd == L"key") {
      if (!number(a)) return false;
      Key(static_cast<WORD>(a), true);
      Key(static_cast<WORD>(a), false);
    } else if (cmd == L"keydown" || cmd == L"keyup") {
      if (!number(a)) return false;
      Key(static_cast<WORD>(a), cmd == L"keydown");
    } else if (cmd == L"mark") {
      if (!word(w)) return false;
      if (w == L"none") {
        g_extra = 0;
      } else if (w == L"playback") {
        g_extra = tv::kPlaybackMarker;
      } else if (w == L"release") {
        g_extra = tv::kReleaseMarker;
      } else if (tvtest::ParseNumber(w.c_str(), a)) {
        g_extra = static_cast<ULONG_PTR>(a);
      } else {
        return false;
      }
    } else if (cmd == L"sleep") {
      if (!number(a)) return false;
      Sleep(static_cast<DWORD>(a));
    } else if (cmd == L"waitwin") {
      if (!word(w)) return false;
      if (!tvtest::WaitForWindow(w.c_str(), 30000)) g_failed = true;
    } else if (cmd == L"front") {
      if (!word(w)) return false;
      HWND hwnd = FindWindowW(w.c_str(), nullptr);
      if (!hwnd || !SetForegroundWindow(hwnd)) g_failed = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  tvtest::MakeDpiAware();
  std::vector<std::wstring> words;
  std::wstring script;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--log" && i + 1 < argc) {
      g_log.Open(argv[++i]);
    } else if (a == L"--script" && i + 1 < argc) {
      script = argv[++i];
    } else {
      words.push_back(a);
    }
  }
  if (!script.empty()) {
    auto more = ReadScript(script);
    if (more.empty()) return 2;
    words.insert(words.end(), more.begin(), more.end());
  }
  if (!Run(words)) return 2;
  g_log.Line("done failed=%d t=%lld", g_failed ? 1 : 0, tvtest::NowMicroseconds());
  return g_failed ? 1 : 0;
}
