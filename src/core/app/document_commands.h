#pragma once
// The document's file commands on the main window: New, Open, Save, Save As, Import, the
// question to save unsaved changes, opening and writing macro files, and the recent-file list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "macro/macro_document.h"
#include "macro/macro_file.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"

namespace tv {

// What the document commands need from the world beyond files and dialogs.
struct DocumentEnvironment {
  // Monitors and the virtual desktop now.
  std::function<VirtualDesktop()> currentDesktop;
  // The date and time now, written as the user's locale writes them.
  std::function<std::u16string()> nowText;
  // Opens an address in the default browser.
  std::function<void(const std::u16string&)> openUrl;
  // UI text n.
  std::function<std::u16string(int)> text;
  // A new file in which unsaved changes are kept when the program ends without asking (-silent,
  // or an end asked for without questions); empty when there is nowhere to keep them.
  std::function<std::u16string()> recoveryFile;
};

// Where the offer to get a newer program leads.
inline constexpr char16_t kDownloadPage[] = u"https://www.tavolix.com/download/";
// More than the welcome box and the ribbon ever show.
inline constexpr size_t kMaxRecentFiles = 20;

class DocumentCommands final : public DocumentObserver {
 public:
  DocumentCommands(App& app, FileSystem& fs, FileDialogs& dialogs, DocumentEnvironment env);
  ~DocumentCommands() override;
  DocumentCommands(const DocumentCommands&) = delete;
  DocumentCommands& operator=(const DocumentCommands&) = delete;

  MacroDocument& Document() { return app_.Document; }

  // The program-wide default of new documents' mouse-path option (setting DefaultSaveMousePath
  // of section Recording); opening a file sets it from the file.
  bool fDefSaveMousePath = true;
  // Files used before, newest first, never the current one.
  std::vector<std::u16string> RecentFiles;
  std::function<void()> onRecentFilesChanged;
  // This program's version number, as written into files and checked against them.
  int32_t ownVersion;

  // The document named on the command line: opened when it exists, otherwise its name is kept
  // so that Save writes there.
  void OpenStartDocument();

  void OpenDocument(const std::u16string& fileName);
  // Writes the document (nothing when it is empty). False when it could not be written; the
  // user was told why, the previous file is intact and the document stays modified.
  bool WriteDocument(const std::u16string& fileName, bool asCopy);
  // Shows why a file cannot be read and returns false, or returns true.
  bool CheckFileHeader(int32_t writerVersion, int32_t neededVersion,
                       const std::u16string& fileName);
  void CheckDesktopRect(const VirtualDesktop& stored);
  void ClearDocument();
  void UpdateRecentFiles(const std::u16string& previous, const std::u16string& next);
  // Asks to save unsaved changes. False when the user wanted to save and the save did not
  // happen (failed or cancelled): the caller must then keep the document.
  bool SaveQuestion();
  // Before the program ends: unsaved changes get the save question where the program may ask,
  // and are kept as a copy in the recovery file where it may not. False when the user wanted
  // to save and the save did not happen.
  bool KeepUnsavedWork(bool mayAsk);

  void NewActExecute();
  void OpenActExecute();
  bool SaveActExecute();
  bool SaveAsActExecute();
  void ImportActExecute();

  // The file header for the document as it is now.
  MacroFileHeader CurrentHeader() const;
  void UpdateCommandStates(CommandList& commands);

  void OnDocumentStateChanged() override;

 private:
  std::u16string Text(int number) const;
  int Message(const std::u16string& text, int captionNumber, uint32_t flags, int silentAnswer);
  void ShowError(const std::u16string& text);
  void StopBusy();
  std::optional<std::u16string> AskFileName(FileDialogRequest::Kind kind, int titleNumber,
                                            const std::u16string& proposed);

  App& app_;
  FileSystem& fs_;
  FileDialogs& dialogs_;
  DocumentEnvironment env_;
  // The callbacks lent to the App and its commands; ends first.
  Subscriptions subs_;
};

// ":" becomes "-", "\" and "/" become "_", "|" becomes "-"; "?", "*", the double quote, ">"
// and "<" go; at most the first 65 characters stay.
std::u16string SafeFileName(std::u16string_view text);
std::u16string FileNameWithoutFolder(std::u16string_view path);
std::u16string FileNameWithoutFolderAndExtension(std::u16string_view path);
// The folder part without its trailing separator; empty when there is none.
std::u16string FolderOf(std::u16string_view path);

}  // namespace tv
