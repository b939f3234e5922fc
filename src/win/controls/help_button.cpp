/*
 * Turns ordinary push buttons into help buttons by subclassing them and keeping a heap-allocated
 * keyword as the subclass reference data. KeywordOf finds that keyword by sending a registered
 * message, which only the subclass answers. A click passed to HelpButtonClicked then goes to one
 * process-wide handler through ApplicationHelp.
 */
#include "win/controls/help_button.h"

#include <commctrl.h>

namespace tv {

namespace {

constexpr UINT_PTR kSubclassId = 0x48454C50;  // holds the keyword

// A function-local static, so the handler exists before first use whatever the initialisation
// order. It starts empty until SetApplicationHelp.
HelpHandler& Handler() {
  static HelpHandler handler;
  return handler;
}

// Asks a help button for its keyword: the subclass answers with its reference data, any other
// window with 0. (GetWindowSubclass would do, but x86-64 mingw's import library lacks it.)
UINT KeywordQuery() {
  // Registered once per process. RegisterWindowMessageW returns 0 on failure, and the callers
  // check for that.
  static const UINT message = RegisterWindowMessageW(L"TavolixHelpKeyword");
  return message;
}

LRESULT CALLBACK HelpButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR data) {
  // The `msg != 0` test keeps a failed registration from matching message 0.
  if (msg == KeywordQuery() && msg != 0) return static_cast<LRESULT>(data);
  // The keyword string is owned by the subclass and freed when the window goes away, after the
  // subclass has been removed.
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &HelpButtonProc, id);
    delete reinterpret_cast<std::u16string*>(data);
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Returns null for a null window and for any window that is not a help button, since those answer
// the query with 0.
std::u16string* KeywordOf(HWND button) {
  if (!button || KeywordQuery() == 0) return nullptr;
  return reinterpret_cast<std::u16string*>(SendMessageW(button, KeywordQuery(), 0, 0));
}

}  // namespace

HWND CreateHelpButton(HWND parent, int id, const std::wstring& caption,
                      const std::u16string& keyword, HFONT font) {
  HWND button = CreateWindowExW(0, L"Button", caption.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 75, 25,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  if (!button) return nullptr;
  if (font) SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetHelpKeyword(button, keyword);
  return button;
}

void SetHelpKeyword(HWND button, const std::u16string& keyword) {
  // A button that already has a keyword gets the new text in place, so it is never subclassed
  // twice.
  if (std::u16string* existing = KeywordOf(button)) {
    *existing = keyword;
    return;
  }
  auto* stored = new std::u16string(keyword);
  // If the subclass cannot be installed, nothing owns the string, so it is deleted here.
  if (!SetWindowSubclass(button, &HelpButtonProc, kSubclassId, reinterpret_cast<DWORD_PTR>(stored)))
    delete stored;
}

std::u16string HelpKeyword(HWND button) {
  std::u16string* keyword = KeywordOf(button);
  return keyword ? *keyword : std::u16string();
}

bool HelpButtonClicked(HWND control) {
  std::u16string* keyword = KeywordOf(control);
  if (!keyword) return false;
  ApplicationHelp(*keyword);
  return true;
}

void SetApplicationHelp(HelpHandler handler) { Handler() = std::move(handler); }

void ApplicationHelp(const std::u16string& keyword) {
  if (Handler()) Handler()(keyword);
}

bool HasApplicationHelp() { return static_cast<bool>(Handler()); }

}  // namespace tv
