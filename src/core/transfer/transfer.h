#pragma once
// Transfer: hands the current macro to a companion program (the text expander or the sibling
// product's macro dialog). A small protocol of window messages on one desktop: a version query,
// a question for the companion's import folder (answered re-entrantly with a code-4 record),
// the macro written there as a copy, and a code-13 record naming the file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/document_commands.h"
#include "platform/desktop.h"
#include "platform/text_source.h"

namespace tv {

// Window classes of the companions, searched in this order.
inline constexpr char16_t kCompanionDialogClass[] = u"TMacroDlgSV";
inline constexpr char16_t kCompanionExpanderClass[] = u"TqltMWnd4";
// The oldest companion that understands the transfer: 10.5.34.
inline constexpr int32_t kMinCompanionVersion = 10005034;
// The text expander's download page.
inline constexpr char16_t kCompanionDownloadPage[] = u"https://www.quillet.com/download.php";
// The fixed text of the general error report when no export folder was ever supplied.
inline constexpr char16_t kUnableToCreateDirectory[] = u"Unable to create directory";

// The companion programs and the rest of the world as the transfer needs them.
class CompanionPort {
 public:
  virtual ~CompanionPort() = default;
  // FindWindow of the class, no title; kNoWindow when none.
  virtual WindowHandle FindCompanion(std::u16string_view className) = 0;
  // WM_VERSIONQUERY; the companion's version number, 0 when it did not answer.
  virtual int64_t QueryVersion(WindowHandle companion, int32_t ownVersion) = 0;
  // WM_PATHQUERY with the main window's handle. The companion's answer arrives during this call
  // as a code-4 record on the main window (App::OnCopyData).
  virtual void QueryExportPath(WindowHandle companion) = 0;
  // The code-13 record naming the file; the companion's result (0 when it did not answer).
  virtual int64_t SendTransferRecord(WindowHandle companion, const std::u16string& file) = 0;
  virtual void SetForegroundWindow(WindowHandle window) = 0;
  // A file "quillet.exe" next to the program, or the text expander's uninstall key.
  virtual bool IsCompanionInstalled() = 0;
  virtual bool FolderExists(const std::u16string& folder) = 0;
  // Creates the folder with every missing parent; false when it does not exist afterwards.
  virtual bool CreateFolders(const std::u16string& folder) = 0;
  // TInputDlg: the edited text on OK, nothing on Cancel.
  virtual std::optional<std::u16string> AskMacroName(const std::u16string& caption,
                                                     const std::u16string& prompt,
                                                     const std::u16string& proposed) = 0;
  virtual void OpenUrl(const std::u16string& url) = 0;
  // The notification rule: a message box, or a tray balloon while the main window is hidden
  // and balloon hints are on; nothing with -silent (the caller checks that).
  virtual void Notify(const std::u16string& text, const std::u16string& caption,
                      uint32_t flags) = 0;
  // Whether the main window is already closing.
  virtual bool IsClosing() = 0;
  // Ends the program without asking anything more (the macro has been handed over).
  virtual void EndProgram() = 0;
};

class Transfer {
 public:
  // How a transfer ended, for the callers that care (and for tests).
  enum class Outcome {
    NoCompanion,      // no companion window: the installed / not-installed messages
    CompanionTooOld,  // version below the minimum or no answer: UI text 37
    NoName,           // the name dialog was cancelled or left nothing usable
    NoFolder,         // no export folder was ever supplied: "Unable to create directory"
    FolderUnusable,   // refused, missing and not creatable: UI text 41
    WriteFailed,      // the copy could not be written (the user was told)
    NotAccepted,      // the companion's result was 0 or less
    Accepted,         // the companion took the macro
    Busy,             // a transfer was already running (a nested call does nothing)
    Empty,            // nothing to transfer
  };

  Transfer(App& app, DocumentCommands& documents, CompanionPort& port, const TextSource& texts);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // ExportAct.
  Outcome ExportActExecute();
  // Part of closing the main window, after playback and recording were stopped: with
  // -exportexit, a non-empty document that is modified or marked for transfer is offered to the
  // companion (UI text 44); on Yes it is transferred and marked as neither modified nor due for
  // transfer, so that the save question does not follow.
  void CloseQuestion();

 private:
  std::u16string Text(int number) const;
  int Message(const std::u16string& text, int captionNumber, uint32_t flags, int silentAnswer);
  WindowHandle FindTarget();
  Outcome Run();
  Outcome NoTarget();

  App& app_;
  DocumentCommands& documents_;
  CompanionPort& port_;
  const TextSource& texts_;
  bool busy_ = false;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

}  // namespace tv
