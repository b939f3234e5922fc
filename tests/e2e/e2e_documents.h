#pragma once
// Macro files and the macro tree of a running program, as the scenarios see them: files written
// the way this program writes them on this desktop, `tvx dump` of a saved file, and the rows of
// the program's list view read across the process boundary.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "e2e_support.h"
#include "macro/macro_action.h"
#include "macro/macro_file.h"

namespace tve2e {

using Actions = std::vector<std::unique_ptr<tv::TMacroAction>>;

// A file header as this program writes it on this desktop (its version, the virtual screen);
// every other field has the new-document value.
tv::MacroFileHeader DesktopHeader();
std::string MacroFileBytes(const tv::MacroFileHeader& header, const Actions& actions);

// Appends an action of `kind` with its first four parameters; a sleep of `ms`.
tv::TMacroAction& Add(Actions& list, tv::TActionType kind, int p1 = 0, int p2 = 0, int p3 = 0,
                      int p4 = 0);
tv::TMacroAction& AddSleep(Actions& list, int ms);

// The whole file, or "" when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);

// Runs a program from bin/ with its standard output and error going to a file; its exit code, or
// nothing when it did not start or end in time (it is then terminated).
std::optional<DWORD> RunToFile(const std::wstring& name, const std::vector<std::wstring>& args,
                               const std::wstring& outFile);

// What `tvx dump FILE` printed, or nothing unless it ended with 0.
std::optional<std::string> TvxDumpText(const TempFolder& folder, const std::wstring& file);
// `tvx dump FILE`: its action lines ("#0 sleep delay=..."), or nothing unless tvx ended with 0
// and called the file well-formed.
std::vector<std::string> TvxDump(const TempFolder& folder, const std::wstring& file);
// A dump line without its leading "#n ".
std::string WithoutIndex(const std::string& line);

// Runs a command of the main window as its menu or command bar would (posted WM_COMMAND).
void PostCommand(HWND main, tv::CmdId id);

// The macro tree's list view inside a main window, or null.
HWND TreeList(HWND main);

// A list view of another process, read through a buffer in that process.
class RemoteList {
 public:
  explicit RemoteList(HWND list);
  ~RemoteList();
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  bool Ok() const { return memory_ != nullptr; }
  int Count() const;
  std::wstring Text(int row, int subItem) const;
  // The Value column of every row.
  std::vector<std::wstring> Values() const;
  // The row's bounds in the list's client coordinates, and in screen pixels.
  RECT ItemRect(int row) const;
  RECT ScreenRect(int row) const;

 private:
  HWND list_;
  HANDLE process_ = nullptr;
  void* memory_ = nullptr;
};

}  // namespace tve2e
