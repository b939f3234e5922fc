/*
 * Carries out the document's file commands and the file handling behind them. The constructor
 * binds the New, Open, Save, Save As, Import and view-filter commands and the App's document
 * operations into subs_, and it registers as the document's observer so that each state change
 * refreshes the command states. Opening reads the whole file first, checks its status and
 * versions, and only then replaces the document's settings and actions; saving writes the header
 * and actions and then commits. Both paths first ask to save unsaved changes, show messages
 * through Message so that a silent run takes a fixed answer, and keep the recent-file list.
 */
#include "app/document_commands.h"

#include <algorithm>
#include <new>

#include "app/version.h"
#include "i18n/text_numbers.h"
#include "platform/main_window_port.h"
#include "i18n/format.h"
#include "util/text.h"

namespace tv {

namespace {


// Drops trailing separators but keeps a lone one: "C:\Macros\\" becomes "C:\Macros", "\" stays
// "\", and "C:\" becomes "C:".
std::u16string_view TrimTrailingSeparators(std::u16string_view s) {
  while (s.size() > 1 && IsPathSeparator(s.back())) s.remove_suffix(1);
  return s;
}

// Used when a UI text is missing, so that the dialog still filters macro files.
constexpr char16_t kFallbackFilter[] = u"Tavolix Macros (*.tvx)|*.tvx|All Files (*.*)|*.*";

}  // namespace

std::u16string SafeFileName(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u':': out += u'-'; break;
      case u'\\':
      case u'/': out += u'_'; break;
      case u'|': out += u'-'; break;
      case u'?':
      case u'*':
      case u'"':
      case u'>':
      case u'<': break;
      default: out += c;
    }
  }
  // Cut at 65 UTF-16 units; if the 65th unit is a high surrogate it goes too, which leaves 64.
  if (out.size() > 65) {
    out.resize(65);
    // Never end on half of a surrogate pair.
    if (out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
  }
  return out;
}

// Both separators count, and a path without either is returned whole: "C:\m\x.tvx" gives "x.tvx",
// and "x.tvx" gives itself.
std::u16string FileNameWithoutFolder(std::u16string_view path) {
  auto pos = path.find_last_of(u"\\/");
  return std::u16string(pos == std::u16string_view::npos ? path : path.substr(pos + 1));
}

std::u16string FileNameWithoutFolderAndExtension(std::u16string_view path) {
  std::u16string name = FileNameWithoutFolder(path);
  auto dot = name.find_last_of(u'.');
  // The test dot > 0 keeps a name that only starts with a dot, so ".tvx" stays ".tvx", while
  // "a.b.tvx" becomes "a.b".
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

// The separator is kept in the substring and then trimmed, so "C:\m\x.tvx" gives "C:\m" and
// "x.tvx" gives an empty folder.
std::u16string FolderOf(std::u16string_view path) {
  auto pos = path.find_last_of(u"\\/");
  if (pos == std::u16string_view::npos) return {};
  return std::u16string(TrimTrailingSeparators(path.substr(0, pos + 1)));
}

DocumentCommands::DocumentCommands(App& app, FileSystem& fs, FileDialogs& dialogs,
                                   DocumentEnvironment env)
    : ownVersion(ProgramVersionNumber()),
      app_(app),
      fs_(fs),
      dialogs_(dialogs),
      env_(std::move(env)) {
  app_.Document.AddObserver(this);

  subs_ += app_.Commands[CmdId::NewAct].onExecute.Bind([this] { NewActExecute(); });
  subs_ += app_.Commands[CmdId::OpenAct].onExecute.Bind([this] { OpenActExecute(); });
  subs_ += app_.Commands[CmdId::SaveAct].onExecute.Bind([this] { SaveActExecute(); });
  subs_ += app_.Commands[CmdId::SaveAsAct].onExecute.Bind([this] { SaveAsActExecute(); });
  subs_ += app_.Commands[CmdId::ImportAct].onExecute.Bind([this] { ImportActExecute(); });
  // The view filter is a document property: each command flips its check mark and sets the
  // property; the refresh then sets every mark from the properties.
  struct FilterCommand {
    CmdId id;
    void (MacroDocument::*set)(bool);
  };
  for (auto f : {FilterCommand{CmdId::ShowMouseMovesAct, &MacroDocument::SetShowMouseMoves},
                 FilterCommand{CmdId::ShowMouseClicksAct, &MacroDocument::SetShowMouseClicks},
                 FilterCommand{CmdId::ShowKeysAct, &MacroDocument::SetShowKeys},
                 FilterCommand{CmdId::ShowSleepsAct, &MacroDocument::SetShowSleeps},
                 FilterCommand{CmdId::ShowFocusAct, &MacroDocument::SetShowFocus}}) {
    // f is captured by value because the lambda outlives the loop's initializer list.
    subs_ += app_.Commands[f.id].onExecute.Bind([this, f] {
      Command& c = app_.Commands[f.id];
      c.checked = !c.checked;
      (app_.Document.*f.set)(c.checked);
      app_.Refresh();
    });
  }

  subs_ += app_.ops.openDocument.Bind([this](const std::u16string& name) { OpenDocument(name); });
  subs_ += app_.ops.captionFileName.Bind([this] {
    return FileNameWithoutFolderAndExtension(app_.Document.CurrentFileName());
  });
  // An empty document has nothing to save, whatever its options say.
  subs_ += app_.ops.documentModified.Bind([this] {
    return app_.Document.Modified() && !app_.Document.IsEmpty();
  });
  subs_ += app_.ops.updateCommandStates.Connect([this](CommandList& commands) {
    UpdateCommandStates(commands);
  });
}

DocumentCommands::~DocumentCommands() { app_.Document.RemoveObserver(this); }

// Without a text source every UI text is empty; AskFileName then falls back to its built-in
// filter.
std::u16string DocumentCommands::Text(int number) const {
  return env_.text ? env_.text(number) : std::u16string();
}

int DocumentCommands::Message(const std::u16string& text, int captionNumber, uint32_t flags,
                              int silentAnswer) {
  // In a silent run nothing is shown and the caller's silentAnswer stands for the user: errors
  // take OK, the save question takes No, and the newer-version offer takes No.
  if (app_.IsSilent()) return silentAnswer;
  return app_.Port().ShowMessage(text, Text(captionNumber), flags);
}

void DocumentCommands::ShowError(const std::u16string& text) {
  Message(text, txt::ErrorCaption, mb::kIconError | mb::kOk, mb::kIdOk);
}

void DocumentCommands::StopBusy() {
  if (app_.IsRecording() && app_.ops.stopRecording) app_.ops.stopRecording();
  if (app_.IsPlaying() && app_.ops.stopPlaying) app_.ops.stopPlaying();
}

void DocumentCommands::UpdateCommandStates(CommandList& commands) {
  const MacroDocument& doc = app_.Document;
  commands[CmdId::ShowMouseMovesAct].checked = doc.ShowMouseMoves();
  commands[CmdId::ShowMouseClicksAct].checked = doc.ShowMouseClicks();
  commands[CmdId::ShowKeysAct].checked = doc.ShowKeys();
  commands[CmdId::ShowSleepsAct].checked = doc.ShowSleeps();
  commands[CmdId::ShowFocusAct].checked = doc.ShowFocus();
  const bool empty = doc.IsEmpty();
  // Save needs a document that is non-empty and modified, while Save As needs only a non-empty
  // one, so an unmodified document can still be written elsewhere.
  commands[CmdId::SaveAct].enabled = !empty && doc.Modified();
  commands[CmdId::SaveAsAct].enabled = !empty;
  // The transfer itself is connected by its own subsystem.
  commands[CmdId::ExportAct].enabled =
      !empty && static_cast<bool>(commands[CmdId::ExportAct].onExecute);
}

void DocumentCommands::OnDocumentStateChanged() { app_.Refresh(); }

// The writer's own version and the minimum reader version are written together, and CheckVersions
// later judges a file by both. Without a desktop source the stored desktop is a default
// VirtualDesktop.
MacroFileHeader DocumentCommands::CurrentHeader() const {
  const MacroDocument& doc = app_.Document;
  MacroFileHeader h;
  h.writerVersion = ownVersion;
  h.neededVersion = kMinFileVersion;
  h.desktop = env_.currentDesktop ? env_.currentDesktop() : VirtualDesktop{};
  h.recordCount = static_cast<int32_t>(doc.Count());
  h.speed = doc.Speed();
  h.showMouseMoves = doc.ShowMouseMoves();
  h.showMouseClicks = doc.ShowMouseClicks();
  h.showKeys = 0;
  h.showSleeps = doc.ShowSleeps();
  h.showFocus = doc.ShowFocus();
  h.saveMousePath = doc.SaveMousePath;
  h.pathMode = doc.PathMode();
  h.docRepeatCount = doc.DocRepeatCount();
  h.relativeMouseMove = doc.RelativeMouseMove;
  return h;
}

void DocumentCommands::OpenStartDocument() {
  const std::u16string& file = app_.CommandLineFile;
  // When no file was named on the command line, the empty document keeps no name.
  if (file.empty()) return;
  if (fs_.FileExists(file)) {
    OpenDocument(file);
  } else {
    // The empty document carries the name, so that Save writes there.
    app_.Document.SetCurrentFileName(file);
  }
}

void DocumentCommands::OpenDocument(const std::u16string& fileName) {
  MacroDocument& doc = app_.Document;
  // Nothing happens for an empty name or for the file already open. The save question comes before
  // the existence check, so a missing file ends quietly, possibly after the user has already
  // saved.
  if (fileName.empty() || SameFileName(fileName, doc.CurrentFileName())) return;
  if (!SaveQuestion()) return;
  if (!fs_.FileExists(fileName)) return;

  // The file is read completely before anything changes: a file that cannot be read leaves
  // the open document as it is.
  MacroFileContents contents;
  try {
    auto file = fs_.OpenRead(fileName);
    contents = ReadMacroFile(*file, ownVersion);
  } catch (const FileError& e) {
    ShowError(DescribeFileError(e));
    return;
  } catch (const std::bad_alloc&) {
    ShowError(u"There is not enough memory to open the file \"" + fileName + u"\".");
    return;
  } catch (const std::exception& e) {
    ShowError(u"Cannot read file \"" + fileName + u"\". " + Utf8ToUtf16(e.what()));
    return;
  }
  switch (contents.status) {
    case MacroFileContents::Status::Ok: break;
    case MacroFileContents::Status::HeaderCutShort:
      // Nothing of it can be used: the open document stays.
      ShowError(u"Cannot read file \"" + fileName + u"\". It is too short to be a macro file.");
      return;
    // Both version verdicts are reported by CheckFileHeader, which judges again from the header's
    // two version numbers. Its result is not used, because the open ends either way.
    case MacroFileContents::Status::NeedsNewerProgram:
    case MacroFileContents::Status::WriterTooOld:
      CheckFileHeader(contents.header.writerVersion, contents.header.neededVersion, fileName);
      return;
  }

  // The recent-file list is updated before clearing, while the old name is still current: the old
  // file moves to the front and the new one leaves the list.
  UpdateRecentFiles(doc.CurrentFileName(), fileName);
  ClearDocument();
  app_.BeginUpdate();
  const MacroFileHeader& h = contents.header;
  // Playback divides times by the speed: a file without a usable one plays at normal speed.
  doc.SetSpeed(h.speed > 0 ? h.speed : 100);
  doc.SetShowMouseMoves(h.showMouseMoves != 0);
  doc.SetShowMouseClicks(h.showMouseClicks != 0);
  doc.SetShowKeys(h.showKeys != 0);
  doc.SetShowSleeps(h.showSleeps != 0);
  doc.SetShowFocus(h.showFocus != 0);
  // Only the low byte holds the mode, and a value above kLastPathMode falls back to pmDirect; for
  // example, 0x0102 is read as mode 2.
  const int mode = h.pathMode & 0xFF;
  doc.LoadPathMode(mode <= kLastPathMode ? static_cast<TPathMode>(mode) : pmDirect);
  doc.SaveMousePath = h.saveMousePath != 0;
  fDefSaveMousePath = doc.SaveMousePath;
  doc.RelativeMouseMove = h.relativeMouseMove != 0;
  doc.SetDocRepeatCount(h.docRepeatCount);
  // The offset is the current desktop origin minus the stored one: a stored left of -1920 and a
  // current left of 0 give an x offset of 1920.
  const VirtualDesktop now = env_.currentDesktop ? env_.currentDesktop() : VirtualDesktop{};
  // Wraps instead of overflowing for nonsense coordinates.
  doc.RelativeOffset = {static_cast<int32_t>(static_cast<int64_t>(now.left) - h.desktop.left),
                        static_cast<int32_t>(static_cast<int64_t>(now.top) - h.desktop.top)};
  doc.ReplaceActions(std::move(contents.actions));
  doc.SetCurrentFileName(fileName);
  // Reset after the actions and the name are set, so the opened document counts as unmodified.
  // ShouldExport is cleared for the newly opened file.
  doc.SetModified(false);
  doc.ShouldExport = false;
  app_.EndUpdate();
  if (contents.cutShort) ShowError(Text(txt::FileIncomplete));
  CheckDesktopRect(h.desktop);
}

bool DocumentCommands::CheckFileHeader(int32_t writerVersion, int32_t neededVersion,
                                       const std::u16string& fileName) {
  switch (CheckVersions(writerVersion, neededVersion, ownVersion)) {
    case VersionVerdict::Readable: return true;
    case VersionVerdict::NeedsNewerProgram: {
      std::u16string text = FormatUiText(Text(txt::NewerVersionNeeded),
                                         {ToU16(VersionTextFromNumber(neededVersion)), fileName,
                                          ToU16(VersionTextFromNumber(ownVersion))});
      if (Message(text, txt::ErrorCaption, mb::kIconError | mb::kYesNo, mb::kIdNo) == mb::kIdYes &&
          env_.openUrl)
        env_.openUrl(kDownloadPage);
      return false;
    }
    case VersionVerdict::WriterTooOld: ShowError(Text(txt::FileTooOld)); return false;
  }
  return false;
}

void DocumentCommands::CheckDesktopRect(const VirtualDesktop& stored) {
  // Skipped when moves are relative or the run is silent. Otherwise any difference in the four
  // edges warns, even a change of size at the same origin.
  if (app_.Document.RelativeMouseMove || app_.IsSilent()) return;
  const VirtualDesktop now = env_.currentDesktop ? env_.currentDesktop() : VirtualDesktop{};
  if (stored.left != now.left || stored.top != now.top || stored.right != now.right ||
      stored.bottom != now.bottom) {
    Message(Text(txt::OtherScreenLayout), txt::WarningCaption, mb::kIconWarning | mb::kOk,
            mb::kIdOk);
  }
}

// Stops any recording or playback before the actions go. The file name, speed and options stay,
// and New and Open set them afterwards.
void DocumentCommands::ClearDocument() {
  StopBusy();
  MacroDocument& doc = app_.Document;
  doc.RelativeOffset = {};
  doc.ClearActions();
  doc.SetModified(false);
}

void DocumentCommands::UpdateRecentFiles(const std::u16string& previous,
                                         const std::u16string& next) {
  // Builds a predicate that compares with SameFileName; a refers to the caller's argument, which
  // outlives each erase_if call.
  auto same = [](const std::u16string& a) {
    return [&a](const std::u16string& b) { return SameFileName(a, b); };
  };
  bool changed = false;
  if (!previous.empty()) {
    // A previous file inside the export folder stays out of the list. Both sides are trimmed, so
    // "C:\Out\" and "C:\Out" match.
    const bool inExportFolder =
        !app_.ExportPath.empty() && SameFileName(TrimTrailingSeparators(FolderOf(previous)),
                                                 TrimTrailingSeparators(app_.ExportPath));
    if (!inExportFolder) {
      std::erase_if(RecentFiles, same(previous));
      RecentFiles.insert(RecentFiles.begin(), previous);
      if (RecentFiles.size() > kMaxRecentFiles) RecentFiles.resize(kMaxRecentFiles);
      changed = true;
    }
  }
  // The erase comes first in the expression, so it always runs and the current file is never in
  // the list. Example: [B, A] with previous A and next B becomes [A, B], then [A].
  if (!next.empty()) changed = std::erase_if(RecentFiles, same(next)) > 0 || changed;
  if (changed && onRecentFilesChanged) onRecentFilesChanged();
}

bool DocumentCommands::SaveQuestion() {
  const MacroDocument& doc = app_.Document;
  if (doc.IsEmpty() || !doc.Modified()) return true;
  if (Message(Text(txt::SaveChangesQuestion), txt::QuestionCaption, mb::kIconQuestion | mb::kYesNo,
              mb::kIdNo) != mb::kIdYes)
    return true;
  return SaveActExecute();
}

bool DocumentCommands::KeepUnsavedWork(bool mayAsk) {
  const MacroDocument& doc = app_.Document;
  if (doc.IsEmpty() || !doc.Modified()) return true;
  // When asking is allowed and the run is not silent, the ordinary question decides. Otherwise the
  // document is written as a copy to the recovery file, which keeps its name and modified state,
  // and the result of that write does not change the answer true.
  if (mayAsk && !app_.IsSilent()) return SaveQuestion();
  const std::u16string file = env_.recoveryFile ? env_.recoveryFile() : std::u16string();
  if (!file.empty()) WriteDocument(file, true);
  return true;
}

std::optional<std::u16string> DocumentCommands::AskFileName(FileDialogRequest::Kind kind,
                                                            int titleNumber,
                                                            const std::u16string& proposed) {
  FileDialogRequest request;
  request.kind = kind;
  request.title = Text(titleNumber);
  request.filter = Text(txt::MacroFileFilter);
  // A filter without "|" cannot pair a description with a pattern, so the built-in filter is used
  // instead.
  if (request.filter.find(u'|') == std::u16string::npos) request.filter = kFallbackFilter;
  request.defaultExtension = u"tvx";
  request.fileName = proposed;
  // The dialog starts in the current file's folder, or with no folder when the document has no
  // name.
  request.initialFolder = FolderOf(app_.Document.CurrentFileName());
  return dialogs_.ShowFileDialog(request);
}

void DocumentCommands::NewActExecute() {
  StopBusy();
  if (!SaveQuestion()) return;
  MacroDocument& doc = app_.Document;
  ClearDocument();
  doc.SetSpeed(100);
  doc.SaveMousePath = fDefSaveMousePath;
  doc.SetActiveActions(kDefaultActiveActions);
  // The old file enters the recent list and the name is cleared, so the next Save asks for a name.
  UpdateRecentFiles(doc.CurrentFileName(), {});
  doc.SetCurrentFileName({});
}

void DocumentCommands::OpenActExecute() {
  StopBusy();
  auto name = AskFileName(FileDialogRequest::Kind::Open, txt::OpenMacroTitle, {});
  if (!name) return;
  OpenDocument(*name);
  // When the export-and-exit switch was on the command line, the opened document is marked for
  // export.
  if (app_.CmdExtraData & kSwExportExit) app_.Document.ShouldExport = true;
}

bool DocumentCommands::SaveActExecute() {
  StopBusy();
  MacroDocument& doc = app_.Document;
  if (!doc.CurrentFileName().empty()) return WriteDocument(doc.CurrentFileName(), false);
  std::u16string now = env_.nowText ? env_.nowText() : std::u16string();
  // The proposed name is a UI text filled with the current time and cleaned by SafeFileName, so a
  // time such as "12:30" becomes "12-30".
  auto name = AskFileName(FileDialogRequest::Kind::Save, txt::SaveMacroTitle,
                          SafeFileName(FormatUiText(Text(txt::ProposedMacroName), {now})));
  return name && WriteDocument(*name, false);
}

bool DocumentCommands::SaveAsActExecute() {
  StopBusy();
  auto name = AskFileName(FileDialogRequest::Kind::Save, txt::SaveMacroAsTitle,
                          FileNameWithoutFolder(app_.Document.CurrentFileName()));
  return name && WriteDocument(*name, false);
}

void DocumentCommands::ImportActExecute() { StopBusy(); }

bool DocumentCommands::WriteDocument(const std::u16string& fileName, bool asCopy) {
  MacroDocument& doc = app_.Document;
  if (doc.IsEmpty()) return true;
  // Only FileError and bad_alloc are caught here; any other exception leaves WriteDocument with
  // the document's name and modified state unchanged.
  try {
    auto out = fs_.CreateReplacing(fileName);
    WriteMacroFile(*out, CurrentHeader(), doc.MacroList());
    out->Commit();
  } catch (const FileError& e) {
    ShowError(DescribeFileError(e) + u"\n\nThe macro was not saved.");
    return false;
  } catch (const std::bad_alloc&) {
    ShowError(u"There is not enough memory to save the file \"" + fileName +
              u"\".\n\nThe macro was not saved.");
    return false;
  }
  // A copy (a transfer) leaves the document as it was: its changes are still unsaved.
  if (!asCopy) {
    UpdateRecentFiles(doc.CurrentFileName(), fileName);
    doc.SetCurrentFileName(fileName);
    doc.SetModified(false);
  }
  return true;
}

}  // namespace tv
