// Making the hotkey edit in a process as a dialog makes it: hidden parent, the dialog's font,
// placed at its width. A full one (each of the settings page's three: modifier buttons and the
// key list) and a one-key one (the key dialog's), against a plain drop-down combo box with the
// same font and placing (the one window the control cannot do without: the floor). Each is made
// and destroyed RUNS times; prints the medians and the ratio to the floor.
//   tvbench_hotkeyedit.exe RUNS
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "win/common/dpi.h"
#include "win/hotkeys/hotkey_edit.h"

#include "bench_support.h"

namespace {

using tvbench::Median;
using tvbench::NowMs;

struct Kind {
  const char* name;
  std::function<HWND(HWND parent, HFONT font)> make;
  std::vector<double> ms;
};

void Place(HWND control, int width, int height) {
  SetWindowPos(control, nullptr, 10, 10, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  if (!tv::TVisualHotkeyEdit::Register()) return 1;
  HWND parent = CreateWindowExW(WS_EX_DLGMODALFRAME, L"#32770", L"", WS_POPUP | WS_CAPTION, 0, 0,
                                560, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!parent) return 1;
  const UINT dpi = tv::DpiForWindow(parent);
  HFONT font = tv::CreateMessageFont(dpi);
  const int width = tv::ScaleForDpi(380, dpi);
  Kind kinds[] = {
      {"drop-down combo box (the floor)",
       [&](HWND p, HFONT f) {
         HWND c = CreateWindowExW(0, L"ComboBox", L"",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                                  0, 0, 100, 300, p, nullptr, GetModuleHandleW(nullptr), nullptr);
         SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
         Place(c, width, tv::ScaleForDpi(300, dpi));
         return c;
       },
       {}},
      {"hotkey edit, full (settings)",
       [&](HWND p, HFONT f) {
         HWND h = tv::TVisualHotkeyEdit::Create(p, 100, WS_VISIBLE | WS_TABSTOP,
                                                {tv::kvmFull, true, f});
         Place(h, width, tv::TVisualHotkeyEdit::From(h)->PreferredHeight());
         return h;
       },
       {}},
      {"hotkey edit, one key (key dialog)",
       [&](HWND p, HFONT f) {
         HWND h = tv::TVisualHotkeyEdit::Create(p, 100, WS_VISIBLE | WS_TABSTOP,
                                                {tv::kvmOneKey, false, f});
         Place(h, tv::ScaleForDpi(200, dpi), tv::TVisualHotkeyEdit::From(h)->PreferredHeight());
         return h;
       },
       {}},
  };
  // The first round is not counted: it also loads the classes and the key names.
  for (int run = 0; run <= runs; ++run) {
    for (Kind& k : kinds) {
      const double start = NowMs();
      HWND made = k.make(parent, font);
      const double ms = NowMs() - start;
      if (!made) {
        fprintf(stderr, "tvbench_hotkeyedit: %s was not made\n", k.name);
        return 1;
      }
      if (run > 0) k.ms.push_back(ms);
      DestroyWindow(made);
    }
  }
  DestroyWindow(parent);
  DeleteObject(font);

  printf("Making the control in a hidden dialog and placing it (median of %d runs)\n", runs);
  printf("%-34s %8s %14s\n", "control", "ms", "x the floor");
  const double floor = Median(kinds[0].ms);
  double slowest = 0;
  for (const Kind& k : kinds) {
    const double ms = Median(k.ms);
    if (&k != &kinds[0]) slowest = std::max(slowest, ms);
    printf("%-34s %8.1f %14.2f\n", k.name, ms, floor > 0 ? ms / floor : 0);
  }
  printf("goal: a hotkey edit made in well under 50 ms: %.1f ms at most (%s)\n", slowest,
         slowest < 50 ? "met" : "NOT met");
  return 0;
}
